#include "runstat.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <unordered_map>
#include <unordered_set>

#include "code/siglist.h"
#include "tools/diagnos.h"
#include "tools/figout.h"
#include "tools/ixplan.h"

namespace {

bool IsSteadyGreen(const RunHeading& heading, std::size_t stream) {
  return heading.settings[stream] == SignalFace::sf_green;
}

// The end of the interval that heading `index` starts.
long long IntervalEnd(const RunLog& log, std::size_t index, long long end) {
  return index + 1 < log.headings.size() ? log.headings[index + 1].time : end;
}

// The run's time cut into periods of `length` seconds from `start`, the last of which
// ends at `end`, however long it is. A moment at `end` belongs to the last period.
class Periods {
 public:
  Periods(long long start, long long end, long long length)
      : f_start(start), f_end(end), f_length(length) {
    const long long span = end - start;
    f_count = span == 0 ? 1 : static_cast<std::size_t>((span - 1) / length) + 1;
  }

  std::size_t Count() const { return f_count; }
  std::size_t Of(long long time) const {
    if (time >= f_end) return f_count - 1;
    return static_cast<std::size_t>((time - f_start) / f_length);
  }
  // Below the span, so none of these can overflow.
  long long Begin(std::size_t period) const {
    return f_start + static_cast<long long>(period) * f_length;
  }
  long long End(std::size_t period) const {
    return period + 1 == f_count ? f_end : Begin(period) + f_length;
  }

 private:
  long long f_start;
  long long f_end;
  long long f_length;
  std::size_t f_count;
};

void CountSignals(const RunLog& log, long long end, const Periods& periods,
                  std::vector<PeriodFigures>* tallies) {
  for (std::size_t index = 0; index < log.headings.size(); ++index) {
    const RunHeading& heading = log.headings[index];
    const long long interval_end = IntervalEnd(log, index, end);
    for (std::size_t period = periods.Of(heading.time);; ++period) {
      const long long seconds = std::min(interval_end, periods.End(period)) -
                                std::max(heading.time, periods.Begin(period));
      std::vector<StreamFigures>& streams = (*tallies)[period].streams;
      for (std::size_t position = 0; position < streams.size(); ++position) {
        streams[position].seconds[heading.settings[position].GetState()] += seconds;
      }
      if (periods.End(period) >= interval_end || period + 1 == periods.Count()) break;
    }
    std::vector<StreamFigures>& streams = (*tallies)[periods.Of(heading.time)].streams;
    for (std::size_t position = 0; position < streams.size(); ++position) {
      // Every face shows steady red before the first heading.
      const bool was_green = index > 0 && IsSteadyGreen(log.headings[index - 1], position);
      if (IsSteadyGreen(heading, position) && !was_green) ++streams[position].greens;
    }
  }
}

// Each detection counts in the period of its time, and its wait with it.
void CountWaits(const RunLog& log, const Periods& periods, std::vector<PeriodFigures>* tallies) {
  std::multimap<std::string, std::size_t> by_name;
  for (std::size_t position = 0; position < log.streams.size(); ++position) {
    by_name.emplace(log.streams[position], position);
  }
  // Detections come in the order of their headings, so each stream's search for its next
  // green only moves forward.
  std::vector<std::size_t> next_green(log.streams.size(), 0);
  for (const RunDetection& detection : log.detections) {
    PeriodFigures& tally = (*tallies)[periods.Of(detection.time)];
    auto range = by_name.equal_range(detection.stream);
    if (range.first == range.second) ++tally.lost_detections;
    for (auto entry = range.first; entry != range.second; ++entry) {
      const std::size_t position = entry->second;
      StreamFigures& stream = tally.streams[position];
      ++stream.detections;
      if (!(log.headings[detection.heading].settings[position] == SignalFace::sf_red)) continue;
      ++stream.at_red;
      std::size_t& green = next_green[position];
      while (green < log.headings.size() &&
             (green <= detection.heading || !IsSteadyGreen(log.headings[green], position))) {
        ++green;
      }
      if (green == log.headings.size()) {
        ++stream.unserved;
        continue;
      }
      const long long wait = log.headings[green].time - detection.time;
      ++stream.served;
      stream.total_wait += static_cast<long double>(wait);
      stream.longest_wait = std::max(stream.longest_wait, wait);
    }
  }
}

// The stream and detection figures of every period.
std::vector<PeriodFigures> Tally(const RunLog& log, long long end, const Periods& periods) {
  std::vector<PeriodFigures> tallies(periods.Count());
  for (std::size_t period = 0; period < tallies.size(); ++period) {
    tallies[period].start = periods.Begin(period);
    tallies[period].end = periods.End(period);
    for (const std::string& name : log.streams) {
      tallies[period].streams.push_back(StreamFigures());
      tallies[period].streams.back().name = name;
    }
  }
  CountSignals(log, end, periods, &tallies);
  CountWaits(log, periods, &tallies);
  return tallies;
}

void CountPhases(const RunLog& log, long long end, std::vector<PhaseFigures>* phases) {
  std::unordered_map<std::string, std::size_t> by_name;
  for (std::size_t index = 0; index < log.headings.size(); index += 2) {
    const RunHeading& heading = log.headings[index];
    const long long next = index + 2 < log.headings.size() ? log.headings[index + 2].time : end;
    const auto known = by_name.emplace(heading.phase, phases->size());
    if (known.second) phases->push_back(PhaseFigures{heading.phase});
    PhaseFigures& phase = (*phases)[known.first->second];
    ++phase.runs;
    phase.seconds += next - heading.time;
  }
}

// The plan's phases that never ran, in the plan's order after those that did, so that a
// phase its neighbours starve shows with no runs rather than not at all.
void AddIdlePhases(const Plan& plan, std::vector<PhaseFigures>* phases) {
  std::unordered_set<std::string> listed;
  for (const PhaseFigures& phase : *phases) listed.insert(phase.name);
  for (const PlanPhase& phase : plan.phases) {
    if (listed.insert(phase.name).second) phases->push_back(PhaseFigures{phase.name});
  }
}

// Where a scenario record and a detection disagree: the record's line of the scenario, and
// the detection's line of junctra's output as a line of standard input.
std::string Mismatch(const ScenarioRecord& record, const RunDetection& detection,
                     const std::string& text) {
  return "line " + std::to_string(record.line) + ": " + text + " (line " +
         std::to_string(detection.line) + " of standard input)";
}

}  // namespace

RunFigures ComputeFigures(const RunLog& log, long long end, const Plan* plan) {
  RunFigures figures;
  figures.start = log.headings.front().time;
  figures.end = end;
  const Periods whole(figures.start, end, std::max(end - figures.start, 1LL));
  PeriodFigures run = std::move(Tally(log, end, whole).front());
  figures.streams = std::move(run.streams);
  figures.lost_detections = run.lost_detections;
  CountPhases(log, end, &figures.phases);
  if (plan) AddIdlePhases(*plan, &figures.phases);
  return figures;
}

bool ComputePeriods(const RunLog& log, long long end, long long length,
                    std::vector<PeriodFigures>* periods, std::string* error) {
  const long long start = log.headings.front().time;
  if (length < 1) {
    *error = "a period lasts at least 1 second";
    return false;
  }
  const Periods cut(start, end, length);
  if (cut.Count() > kMostPeriods) {
    *error = "periods of " + std::to_string(length) + " s cut the run from " +
             std::to_string(start) + " to " + std::to_string(end) + " s into more than " +
             std::to_string(kMostPeriods);
    return false;
  }
  *periods = Tally(log, end, cut);
  return true;
}

void PrintFigures(const RunFigures& figures, const std::string& end_note, std::ostream& out) {
  WriteFiguresText(figures, end_note, out);
}

bool EndFromPlan(const RunLog& log, const Plan& plan, long long* end, std::string* error) {
  std::vector<std::string> names;
  for (const PlanStream& stream : plan.streams) names.push_back(stream.name);
  if (names != log.streams) {
    *error = "the configuration's streams are not the run's";
    return false;
  }
  if (log.StartsCycle(log.headings.size() - 1)) {
    *error = "the output stops before the last phase's green interval starts";
    return false;
  }
  const RunHeading& last = log.headings.back();
  for (const PlanPhase& phase : plan.phases) {
    if (phase.name != last.phase) continue;
    if (!std::equal(phase.settings.begin(), phase.settings.end(), last.settings.begin(),
                    [](const SignalSetting& a, const SignalSetting& b) { return a == b; })) {
      continue;
    }
    if (__builtin_add_overflow(last.time, phase.min_green, end)) {
      *error = "the last green ends later than junctra's clock can show";
      return false;
    }
    return true;
  }
  *error = "the configuration has no phase named '" + last.phase +
           "' with the signals of the last heading";
  return false;
}

bool TimeDetections(std::vector<ScenarioRecord> records, long long end, RunLog* log,
                    std::string* error) {
  std::vector<RunDetection>& detections = log->detections;
  if (detections.size() > records.size()) {
    *error = "the run replays " + Plural(detections.size(), "detection") +
             ", more than the scenario's " + Plural(records.size(), "event");
    return false;
  }
  // Stable, so that the records due at one second keep the order of their lines. A
  // scenario is usually written in order of time, and then needs no sort and no buffer.
  const auto earlier = [](const ScenarioRecord& a, const ScenarioRecord& b) {
    return a.event.GetTime() < b.event.GetTime();
  };
  if (!std::is_sorted(records.begin(), records.end(), earlier)) {
    std::stable_sort(records.begin(), records.end(), earlier);
  }
  // Records due at the same second may be replayed in any order among themselves, so
  // names are compared as a group.
  for (std::size_t first = 0; first < detections.size();) {
    const long long group_time = records[first].event.GetTime();
    std::size_t last = first;
    while (last < records.size() && records[last].event.GetTime() == group_time) ++last;
    const std::size_t group_end = std::min(last, detections.size());
    std::vector<std::string> replayed;
    std::vector<std::string> due;
    for (std::size_t index = first; index < last; ++index) {
      if (index < group_end) replayed.push_back(detections[index].stream);
      due.push_back(records[index].event.GetName().data());
    }
    std::sort(replayed.begin(), replayed.end());
    std::sort(due.begin(), due.end());
    // A run cut short may have replayed only some of the records due at its last second.
    if (!std::includes(due.begin(), due.end(), replayed.begin(), replayed.end())) {
      *error = Mismatch(records[first], detections[first],
                        "the scenario's events due at " + std::to_string(group_time) +
                            " are not the detections the run replays there");
      return false;
    }
    for (std::size_t index = first; index < group_end; ++index) {
      RunDetection& detection = detections[index];
      const long long due_time = records[index].event.GetTime();
      if (due_time > IntervalEnd(*log, detection.heading, end) &&
          detection.heading + 1 < log->headings.size()) {
        *error = Mismatch(records[index], detection,
                          "the scenario's event due at " + std::to_string(due_time) +
                              " cannot be replayed in the interval that starts at " +
                              std::to_string(detection.stamp));
        return false;
      }
      detection.time = std::max(due_time, detection.stamp);
    }
    first = group_end;
  }
  return true;
}
