#include "runstat.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <unordered_map>
#include <unordered_set>

#include "code/siglist.h"
#include "tools/diagnos.h"
#include "tools/ixplan.h"

namespace {

bool IsSteadyGreen(const RunHeading& heading, std::size_t stream) {
  return heading.settings[stream] == SignalFace::sf_green;
}

// The end of the interval that heading `index` starts.
long long IntervalEnd(const RunLog& log, std::size_t index, long long end) {
  return index + 1 < log.headings.size() ? log.headings[index + 1].time : end;
}

void CountSignals(const RunLog& log, long long end, std::vector<StreamFigures>* streams) {
  for (std::size_t index = 0; index < log.headings.size(); ++index) {
    const RunHeading& heading = log.headings[index];
    const long long seconds = IntervalEnd(log, index, end) - heading.time;
    for (std::size_t position = 0; position < streams->size(); ++position) {
      StreamFigures& stream = (*streams)[position];
      stream.seconds[heading.settings[position].GetState()] += seconds;
      // Every face shows steady red before the first heading.
      const bool was_green = index > 0 && IsSteadyGreen(log.headings[index - 1], position);
      if (IsSteadyGreen(heading, position) && !was_green) ++stream.greens;
    }
  }
}

void CountWaits(const RunLog& log, RunFigures* figures) {
  std::multimap<std::string, std::size_t> by_name;
  for (std::size_t position = 0; position < log.streams.size(); ++position) {
    by_name.emplace(log.streams[position], position);
  }
  // Detections come in the order of their headings, so each stream's search for its next
  // green only moves forward.
  std::vector<std::size_t> next_green(log.streams.size(), 0);
  for (const RunDetection& detection : log.detections) {
    auto range = by_name.equal_range(detection.stream);
    if (range.first == range.second) ++figures->lost_detections;
    for (auto entry = range.first; entry != range.second; ++entry) {
      const std::size_t position = entry->second;
      StreamFigures& stream = figures->streams[position];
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

// Columns of text: the first left-aligned, the others right-aligned, two blanks apart.
void PrintTable(const std::vector<std::vector<std::string>>& rows, std::ostream& out) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    widths.resize(std::max(widths.size(), row.size()), 0);
    for (std::size_t column = 0; column < row.size(); ++column) {
      widths[column] = std::max(widths[column], row[column].size());
    }
  }
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t column = 0; column < row.size(); ++column) {
      const std::string padding(widths[column] - row[column].size(), ' ');
      if (column == 0) {
        line += row[column] + padding;
      } else {
        line += "  " + padding + row[column];
      }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
  }
}

std::string MeanWait(const StreamFigures& stream) {
  if (stream.served == 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.1Lf",
                stream.total_wait / static_cast<long double>(stream.served));
  return text;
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
  for (const std::string& name : log.streams) {
    figures.streams.push_back(StreamFigures());
    figures.streams.back().name = name;
  }
  CountSignals(log, end, &figures.streams);
  CountWaits(log, &figures);
  CountPhases(log, end, &figures.phases);
  if (plan) AddIdlePhases(*plan, &figures.phases);
  return figures;
}

void PrintFigures(const RunFigures& figures, const std::string& end_note, std::ostream& out) {
  out << "Run from " << figures.start << " to " << figures.end << " s (" << end_note << ")\n\n";
  std::vector<std::vector<std::string>> rows = {{"Stream", "Detections", "At red", "Greens",
                                                 "Longest wait", "Mean wait", "Unserved", "Green s",
                                                 "Amber s", "Red s"}};
  for (const StreamFigures& stream : figures.streams) {
    rows.push_back({stream.name, std::to_string(stream.detections), std::to_string(stream.at_red),
                    std::to_string(stream.greens),
                    stream.served ? std::to_string(stream.longest_wait) : "-", MeanWait(stream),
                    std::to_string(stream.unserved),
                    std::to_string(stream.seconds[SignalSetting::ecGreen]),
                    std::to_string(stream.seconds[SignalSetting::ecAmber]),
                    std::to_string(stream.seconds[SignalSetting::ecRed])});
  }
  PrintTable(rows, out);
  if (figures.lost_detections > 0) {
    out << "Detections under a name no stream has: " << figures.lost_detections << '\n';
  }
  out << '\n';
  rows = {{"Phase", "Runs", "Seconds"}};
  for (const PhaseFigures& phase : figures.phases) {
    rows.push_back({phase.name, std::to_string(phase.runs), std::to_string(phase.seconds)});
  }
  PrintTable(rows, out);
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
