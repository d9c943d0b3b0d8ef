#include "tools/lib/figures/run_figures.h"

#include <algorithm>
#include <cstdio>
#include <istream>
#include <map>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "code/siglist.h"
#include "tools/lib/input/plan_reader.h"
#include "tools/lib/text/diagnostics.h"

namespace junctra::tools {

namespace {

bool IsSteadyGreen(const RunHeading& heading, std::size_t stream) {
  return heading.settings[stream] == SignalFace::sf_green;
}

// The end of the interval that heading `index` starts.
long long IntervalEnd(const RunLog& log, std::size_t index, long long end) {
  return index + 1 < log.headings.size() ? log.headings[index + 1].time : end;
}

bool IsSteadyRed(const RunHeading& heading, std::size_t stream) {
  return heading.settings[stream] == SignalFace::sf_red;
}

// The detections and waits of all streams together: their counts and waits added up, the
// longest of their waits. A stream's signal times and greens are its own, and stay 0.
StreamFigures AddUpStreams(const std::vector<StreamFigures>& streams) {
  StreamFigures all;
  all.name = "all";
  for (const StreamFigures& stream : streams) {
    all.detections += stream.detections;
    all.at_red += stream.at_red;
    all.served += stream.served;
    all.unserved += stream.unserved;
    all.total_wait += stream.total_wait;
    all.longest_wait = std::max(all.longest_wait, stream.longest_wait);
  }
  return all;
}

}  // namespace

PeriodCutter::PeriodCutter(const RunLog& log, long long end, long long length)
    : PeriodCutter(log, end, length, log.headings.front().time, end) {}

PeriodCutter::PeriodCutter(const RunLog& log, long long end, long long length, long long from,
                           long long to)
    : f_log(log),
      f_start(from),
      f_end(end),
      f_to(to),
      f_length(length),
      f_next_green(log.streams.size(), 0) {
  const long long span = to - from;
  f_count = span == 0 ? 1 : static_cast<std::size_t>((span - 1) / length) + 1;
  for (std::size_t position = 0; position < log.streams.size(); ++position) {
    f_by_name.emplace(log.streams[position], position);
  }
  // A stretch that starts later skips the intervals that end before it, the turns to green
  // before it and the detections before it.
  const std::vector<RunHeading>& headings = log.headings;
  while (f_heading + 1 < headings.size() && headings[f_heading].time < from &&
         headings[f_heading + 1].time <= from) {
    ++f_heading;
  }
  f_greens_counted = headings[f_heading].time < from ? f_heading + 1 : f_heading;
  while (f_detection < log.detections.size() && log.detections[f_detection].time < from) {
    ++f_detection;
  }
}

long long PeriodCutter::Begin(std::size_t period) const {
  // Below the span, so it cannot overflow.
  return f_start + static_cast<long long>(period) * f_length;
}

long long PeriodCutter::End(std::size_t period) const {
  return period + 1 == f_count ? f_to : Begin(period) + f_length;
}

bool PeriodCutter::Next(PeriodFigures* figures) {
  if (f_period == f_count) return false;
  *figures = PeriodFigures();
  figures->start = Begin(f_period);
  figures->end = End(f_period);
  for (const std::string& name : f_log.streams) {
    figures->streams.push_back(StreamFigures());
    figures->streams.back().name = name;
  }
  // The last period of the run takes what lies at the run's end; the others stop before
  // their end.
  const bool last = f_period + 1 == f_count && f_to == f_end;
  CountSignals(last, figures);
  CountWaits(last, figures);
  figures->all = AddUpStreams(figures->streams);
  ++f_period;
  return true;
}

void PeriodCutter::CountSignals(bool last, PeriodFigures* figures) {
  std::vector<StreamFigures>& streams = figures->streams;
  for (; f_heading < f_log.headings.size(); ++f_heading) {
    const RunHeading& heading = f_log.headings[f_heading];
    if (!last && heading.time >= figures->end) return;
    const long long interval_end = IntervalEnd(f_log, f_heading, f_end);
    const long long seconds =
        std::min(interval_end, figures->end) - std::max(heading.time, figures->start);
    for (std::size_t position = 0; position < streams.size(); ++position) {
      streams[position].seconds[heading.settings[position].GetState()] += seconds;
    }
    if (f_greens_counted == f_heading) {
      ++f_greens_counted;
      for (std::size_t position = 0; position < streams.size(); ++position) {
        // Every face shows steady red before the first heading.
        const bool was_green =
            f_heading > 0 && IsSteadyGreen(f_log.headings[f_heading - 1], position);
        if (IsSteadyGreen(heading, position) && !was_green) ++streams[position].greens;
      }
    }
    // An interval that goes on past the period's end goes on in the next one.
    if (!last && interval_end > figures->end) return;
  }
}

void PeriodCutter::CountWaits(bool last, PeriodFigures* figures) {
  for (; f_detection < f_log.detections.size(); ++f_detection) {
    const RunDetection& detection = f_log.detections[f_detection];
    if (!last && detection.time >= figures->end) return;
    auto range = f_by_name.equal_range(detection.stream);
    if (range.first == range.second) ++figures->lost_detections;
    for (auto entry = range.first; entry != range.second; ++entry) {
      CountWait(detection, entry->second, &figures->streams[entry->second]);
    }
  }
}

void PeriodCutter::CountWait(const RunDetection& detection, std::size_t position,
                             StreamFigures* stream) {
  ++stream->detections;
  if (!IsSteadyRed(f_log.headings[detection.heading], position)) return;
  ++stream->at_red;
  // Detections come in the order of their headings, so each stream's search for its next
  // green only moves forward.
  std::size_t& green = f_next_green[position];
  while (green < f_log.headings.size() &&
         (green <= detection.heading || !IsSteadyGreen(f_log.headings[green], position))) {
    ++green;
  }
  if (green == f_log.headings.size()) {
    ++stream->unserved;
    return;
  }
  const long long wait = f_log.headings[green].time - detection.time;
  ++stream->served;
  stream->total_wait += static_cast<long double>(wait);
  stream->longest_wait = std::max(stream->longest_wait, wait);
}

namespace {

// Whether a moment lies in the stretch from `from` up to `to` of a run that ends at `end`:
// a moment at the stretch's end belongs to it only at the run's end.
bool Within(long long time, long long from, long long to, long long end) {
  return time >= from && (time < to || (time == to && to == end));
}

// Each phase change starts two headings: the change, whose interval is the amber that
// ends the phase before, and the start of the phase's green.
void CountPhases(const RunLog& log, long long end, long long from, long long to,
                 std::vector<PhaseFigures>* phases) {
  const std::vector<RunHeading>& headings = log.headings;
  const auto time_of = [&](std::size_t index) {
    return index < headings.size() ? headings[index].time : end;
  };
  std::unordered_map<std::string, std::size_t> by_name;
  for (std::size_t index = 0; index < headings.size(); index += 2) {
    const RunHeading& heading = headings[index];
    const long long next = time_of(index + 2);
    const long long time_within = std::min(next, to) - std::max(heading.time, from);
    const bool changes_within = Within(heading.time, from, to, end);
    if (time_within <= 0 && !changes_within) continue;
    const auto known = by_name.emplace(heading.phase, phases->size());
    if (known.second) phases->push_back(PhaseFigures{heading.phase});
    PhaseFigures& phase = (*phases)[known.first->second];
    phase.seconds += std::max(time_within, 0LL);
    if (changes_within) ++phase.runs;
    // A green the run's end cuts to nothing, with no heading after it, has no length that
    // the output shows.
    const long long green_start = time_of(index + 1);
    const long long green = next - green_start;
    if (index + 1 == headings.size() || !Within(green_start, from, to, end) ||
        (index + 2 >= headings.size() && green == 0)) {
      continue;
    }
    ++phase.greens;
    phase.shortest_green = phase.greens == 1 ? green : std::min(phase.shortest_green, green);
    phase.longest_green = std::max(phase.longest_green, green);
    phase.total_green += green;
    if (index + 3 < headings.size()) {
      ++phase.splits;
      phase.total_split += green + (headings[index + 3].time - headings[index + 2].time);
    }
  }
}

// The cycles that start within the stretch: from each start of the run's first phase to
// its next start.
CycleFigures CountCycles(const RunLog& log, long long end, long long from, long long to) {
  CycleFigures cycle;
  const std::string& first = log.headings.front().phase;
  cycle.phase = first;
  long long previous = -1;
  bool previous_within = false;
  for (std::size_t index = 0; index < log.headings.size(); index += 2) {
    const RunHeading& heading = log.headings[index];
    if (heading.phase != first) continue;
    if (previous_within) {
      const long long length = heading.time - previous;
      ++cycle.cycles;
      cycle.shortest = cycle.cycles == 1 ? length : std::min(cycle.shortest, length);
      cycle.longest = std::max(cycle.longest, length);
      cycle.total += length;
    }
    previous = heading.time;
    previous_within = Within(heading.time, from, to, end);
  }
  return cycle;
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

// Reads a text in memory without copying it.
class TextBuffer : public std::streambuf {
 public:
  explicit TextBuffer(const std::string& text) {
    char* begin = const_cast<char*>(text.data());
    setg(begin, begin, begin + text.size());
  }
};

}  // namespace

bool FiguresOfRun(std::istream& output, const Plan& plan, std::vector<ScenarioRecord> records,
                  RunFigures* figures, std::string* error) {
  RunLog log;
  long long end = 0;
  if (!ReadRunLog(output, &plan, &log, error) || !EndFromPlan(log, plan, &end, error) ||
      !TimeDetections(std::move(records), end, &log, error)) {
    return false;
  }
  *figures = ComputeFigures(log, end, &plan);
  return true;
}

bool FiguresOfRun(const std::string& output, const Plan& plan, std::vector<ScenarioRecord> records,
                  RunFigures* figures, std::string* error) {
  TextBuffer buffer(output);
  std::istream in(&buffer);
  return FiguresOfRun(in, plan, std::move(records), figures, error);
}

RunFigures ComputeFigures(const RunLog& log, long long end, const Plan* plan) {
  return ComputeFigures(log, end, log.headings.front().time, end, plan);
}

RunFigures ComputeFigures(const RunLog& log, long long end, long long from, long long to,
                          const Plan* plan) {
  RunFigures figures;
  figures.start = from;
  figures.end = to;
  figures.run_start = log.headings.front().time;
  figures.run_end = end;
  PeriodCutter whole(log, end, std::max(to - from, 1LL), from, to);
  PeriodFigures run;
  whole.Next(&run);
  figures.streams = std::move(run.streams);
  figures.all = std::move(run.all);
  figures.lost_detections = run.lost_detections;
  CountPhases(log, end, from, to, &figures.phases);
  if (plan) AddIdlePhases(*plan, &figures.phases);
  figures.cycle = CountCycles(log, end, from, to);
  return figures;
}

bool CheckPeriods(const RunLog& log, long long end, long long length, std::string* error) {
  return CheckPeriods(log.headings.front().time, end, length, error);
}

bool CheckPeriods(long long from, long long to, long long length, std::string* error) {
  if (length < 1) {
    *error = "a period lasts at least 1 second";
    return false;
  }
  const long long span = to - from;
  if (span == 0 || static_cast<unsigned long long>((span - 1) / length) < kMostPeriods) return true;
  *error = "periods of " + std::to_string(length) + " s cut the run from " + std::to_string(from) +
           " to " + std::to_string(to) + " s into more than " + std::to_string(kMostPeriods);
  return false;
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
  // names are compared as a group: as views into the records and the log's name table,
  // in two lists kept from one group to the next, so that a group copies no name and
  // seldom needs room of its own.
  std::vector<std::string_view> replayed;
  std::vector<std::string_view> due;
  for (std::size_t first = 0; first < detections.size();) {
    const long long group_time = records[first].event.GetTime();
    std::size_t last = first;
    while (last < records.size() && records[last].event.GetTime() == group_time) ++last;
    const std::size_t group_end = std::min(last, detections.size());
    replayed.clear();
    due.clear();
    for (std::size_t index = first; index < last; ++index) {
      if (index < group_end) replayed.push_back(detections[index].stream.str());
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

}  // namespace junctra::tools
