#include "tools/lib/figures/run_figures.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <istream>
#include <streambuf>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "code/siglist.h"
#include "tools/lib/figures/run_tally.h"
#include "tools/lib/input/plan_reader.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/lib/text/text_view.h"

namespace junctra::tools {

namespace {

// Where a scenario record and a detection disagree: the record's line of the scenario, and
// the detection's line of junctra's output as a line of standard input.
std::string Mismatch(long long record_line, long long detection_line, const std::string& text) {
  return "line " + std::to_string(record_line) + ": " + text + " (line " +
         std::to_string(detection_line) + " of standard input)";
}

// Matches junctra's detections, one after another as its output gives them, with the
// scenario's records: junctra replays records in order of time, so the k-th detection is
// the k-th record. Records due at the same second may be replayed in any order among
// themselves, so their names are compared as a group.
class DetectionTimer {
 public:
  explicit DetectionTimer(const ScenarioRecords& scenario) : f_scenario(scenario) {
    for (std::size_t name = 0; name < scenario.names.size(); ++name) {
      f_name_ids.emplace(scenario.names[name], static_cast<std::uint32_t>(name));
    }
  }

  std::size_t Timed() const { return f_timed; }

  // Times the next detection, which came in the interval that starts at `stamp`.
  bool Time(RunDetection* detection, long long stamp, std::string* error) {
    const std::vector<ScenarioEvent>& events = f_scenario.events;
    if (f_timed >= events.size()) {
      ++f_timed;  // told with the count at the end
      return true;
    }
    if (f_timed == f_group_end) StartGroup(*detection);
    const ScenarioEvent& record = events[f_timed];
    const std::uint32_t id = IdOf(detection->stream);
    detection->due = record.time;
    detection->time = std::max<long long>(record.time, stamp);
    if (record.time > stamp) {
      const Late late{record.time, record.line, detection->line, stamp};
      if (!f_has_late) f_first_late = late;
      f_last_late = late;
      f_has_late = true;
    }
    ++f_timed;
    if (f_timed < f_group_end) {
      f_replayed.push_back(id);
      return true;
    }
    // A second of one record: its name must be the detection's, with no lists to sort.
    if (f_replayed.empty()) return id == f_due.front() || GroupMismatch(error);
    f_replayed.push_back(id);
    return CheckGroup(error);
  }

  // The interval in which the latest detections came ends at `time`: no record replayed in
  // it may be due later.
  bool IntervalEnds(long long time, std::string* error) {
    if (!f_has_late) return true;
    f_has_late = false;
    // Records replayed in one interval are due in order of time: if any is due too late,
    // the last one is.
    if (f_last_late.due <= time) return true;
    const Late& late = f_first_late.due > time ? f_first_late : f_last_late;
    *error = Mismatch(late.record_line, late.detection_line,
                      "the scenario's event due at " + std::to_string(late.due) +
                          " cannot be replayed in the interval that starts at " +
                          std::to_string(late.stamp));
    return false;
  }

  // The output has ended: a run cut short may have replayed only some of the records due
  // at its last second, but those it did must be among them.
  bool Finish(std::string* error) {
    if (f_timed > f_scenario.events.size()) {
      *error = "the run replays " + Plural(f_timed, "detection") + ", more than the scenario's " +
               Plural(f_scenario.events.size(), "event");
      return false;
    }
    return f_timed == f_group_end || CheckGroup(error);
  }

 private:
  struct Late {
    long long due, record_line, detection_line, stamp;
  };

  void StartGroup(const RunDetection& first) {
    const std::vector<ScenarioEvent>& events = f_scenario.events;
    const long long time = events[f_timed].time;
    f_group_end = f_timed;
    f_group_record_line = events[f_timed].line;
    // The line of the group's first record in the file, which need not be its first in
    // time order when the file is not in order.
    f_due.clear();
    for (; f_group_end < events.size() && events[f_group_end].time == time; ++f_group_end) {
      f_group_record_line = std::min(f_group_record_line, events[f_group_end].line);
      f_due.push_back(events[f_group_end].name);
    }
    SortSmall(&f_due);
    f_group_time = time;
    f_group_detection_line = first.line;
    f_replayed.clear();
  }

  // Most seconds hold one record: a list of one needs no sort, nor a call to do it.
  static void SortSmall(std::vector<std::uint32_t>* names) {
    if (names->size() > 1) std::sort(names->begin(), names->end());
  }

  bool CheckGroup(std::string* error) {
    SortSmall(&f_replayed);
    if (std::includes(f_due.begin(), f_due.end(), f_replayed.begin(), f_replayed.end())) {
      return true;
    }
    return GroupMismatch(error);
  }

  bool GroupMismatch(std::string* error) const {
    *error = Mismatch(f_group_record_line, f_group_detection_line,
                      "the scenario's events due at " + std::to_string(f_group_time) +
                          " are not the detections the run replays there");
    return false;
  }

  // The place of a detection's name among the scenario's names, kNoName for a name the
  // scenario has not: found by its text once, then by its place in the run's table of
  // names (and its text's address, which no other name of a table shares).
  static constexpr std::uint32_t kNoName = UINT32_MAX;
  std::uint32_t IdOf(const RunName& name) {
    const std::string* text = &name.str();
    const std::size_t place = std::min(name.Index(), f_scenario.events.size());
    if (place >= f_ids.size()) f_ids.resize(place + 1, {nullptr, kNoName});
    if (f_ids[place].first != text) {
      const auto found = f_name_ids.find(*text);
      f_ids[place] = {text, found == f_name_ids.end() ? kNoName : found->second};
    }
    return f_ids[place].second;
  }

  const ScenarioRecords& f_scenario;
  std::unordered_map<std::string_view, std::uint32_t> f_name_ids;   // by the scenario's names
  std::vector<std::pair<const std::string*, std::uint32_t>> f_ids;  // by run name's place
  std::size_t f_timed = 0;
  // The records due at the second of the latest detection: [.., f_group_end), the places
  // of their names and of the names of the detections that replayed them so far, which the
  // group's check compares as lists.
  std::size_t f_group_end = 0;
  long long f_group_time = 0;
  long long f_group_record_line = 0;
  long long f_group_detection_line = 0;
  std::vector<std::uint32_t> f_due;
  std::vector<std::uint32_t> f_replayed;
  // Of the latest interval's detections whose records were due after its start, the first
  // and the last.
  bool f_has_late = false;
  Late f_first_late{}, f_last_late{};
};

// The positions of the streams that bear each name: the streams of a run, found by name
// once for each distinct name, then by its place in a list.
class StreamsByName {
 public:
  explicit StreamsByName(const std::vector<std::string>& streams) {
    for (std::size_t position = 0; position < streams.size(); ++position) {
      f_by_name[streams[position]].push_back(position);
    }
  }
  // The streams of the name at `place` of a list of names, whose text is `name`.
  const std::vector<std::size_t>& Of(std::size_t place, const std::string& name) {
    if (place >= f_places.size()) {
      f_places.resize(place + 1);
      f_known.resize(place + 1, 0);
    }
    if (!f_known[place]) {
      const auto found = f_by_name.find(name);
      if (found != f_by_name.end()) f_places[place] = found->second;
      f_known[place] = 1;
    }
    return f_places[place];
  }

 private:
  std::unordered_map<std::string, std::vector<std::size_t>> f_by_name;
  std::vector<std::vector<std::size_t>> f_places;
  std::vector<unsigned char> f_known;  // bytes, not bits: asked for every detection
};

void TellDetection(const RunDetection& detection, StreamsByName* streams, RunTally* tally) {
  const std::vector<std::size_t>& positions =
      streams->Of(detection.stream.Index(), detection.stream.str());
  tally->Detection(detection.time, positions.data(), positions.size());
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

// The figures of the stretch from `from` to `to` of the run from `start` to `end`, from a
// tally without periods, once finished.
RunFigures Collect(RunTally* tally, long long ticks_per_second, const Plan* plan, long long start,
                   long long end, long long from, long long to) {
  PeriodFigures run;
  tally->NextPeriod(&run);
  RunFigures figures;
  figures.ticks_per_second = ticks_per_second;
  figures.start = from;
  figures.end = to;
  figures.run_start = start;
  figures.run_end = end;
  figures.streams = std::move(run.streams);
  figures.all = std::move(run.all);
  figures.lost_detections = run.lost_detections;
  figures.phases = tally->Phases();
  if (plan) AddIdlePhases(*plan, &figures.phases);
  figures.cycle = tally->Cycle();
  return figures;
}

bool EndOfRun(const std::vector<std::string>& streams, const RunHeading& last,
              std::size_t last_index, const Plan& plan, long long* end, std::string* error) {
  if (StreamNames(plan) != streams) {
    *error = "the configuration's streams are not the run's";
    return false;
  }
  if (last_index % 2 == 0) {
    *error = "the output stops before the last phase's green interval starts";
    return false;
  }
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

// The default settings for every stream of `log` when `queues` is null.
std::vector<StreamQueueSettings> QueuesOf(const RunLog& log,
                                          const std::vector<StreamQueueSettings>* queues) {
  return queues ? *queues : std::vector<StreamQueueSettings>(log.streams.size());
}

// Reads junctra's output into a tally as it comes, timing each detection from the
// scenario and telling each record's vehicle in order of time. A vehicle is told only
// once the detection that replays its record has been read, so that a record junctra never
// replayed (an output cut short) is no vehicle; until then the headings and detections
// after its time wait here, which costs memory only where junctra replays records late.
class StreamFeed : public RunSink {
 public:
  StreamFeed(const Plan& plan, const ScenarioRecords& scenario, const QueueSettings& settings)
      : f_plan(plan), f_scenario(scenario), f_settings(settings), f_timer(scenario) {}

  bool Streams(const std::vector<std::string>& streams, std::string* error) override {
    f_streams = streams;
    f_by_name = std::make_unique<StreamsByName>(streams);
    f_by_record = std::make_unique<StreamsByName>(streams);
    return StreamSettings(f_settings, streams, &f_queues, error);
  }

  bool Heading(const RunHeading& heading, std::size_t index, std::string* error) override {
    if (!f_tally) {
      f_tally = std::make_unique<RunTally>(f_streams, 1, heading.time, 0, RunTally::kRunEnd, true,
                                           &f_queues);
      f_start = heading.time;
    } else if (!f_timer.IntervalEnds(heading.time, error)) {
      return false;
    }
    f_last = heading;
    f_last_index = index;
    if (f_waiting.empty() && !Blocked(heading.time)) {
      Tell(heading, index);
      return true;
    }
    f_waiting.push_back({true, heading, index, RunDetection()});
    return true;
  }

  bool Detection(const RunDetection& detection, std::string* error) override {
    RunDetection timed = detection;
    if (!f_timer.Time(&timed, f_last.time, error)) return false;
    if (f_waiting.empty()) {
      TellDetection(timed, f_by_name.get(), f_tally.get());
    } else {
      f_waiting.push_back({false, RunHeading(), 0, timed});
      Drain();
    }
    return true;
  }

  bool Finish(RunFigures* figures, std::string* error) {
    long long end = 0;
    if (!f_timer.Finish(error) || !EndOfRun(f_streams, f_last, f_last_index, f_plan, &end, error)) {
      return false;
    }
    f_replayed = f_timer.Timed();
    Drain();
    TellArrivals(end, true);
    f_tally->Finish(end);
    *figures = Collect(f_tally.get(), 1, &f_plan, f_start, end, f_start, end);
    return true;
  }

 private:
  struct Waiting {
    bool is_heading;
    RunHeading heading;
    std::size_t index;
    RunDetection detection;
  };

  long long ArrivalTime(std::size_t record) const {
    return std::max<long long>(f_scenario.events[record].time, f_start);
  }
  // The records the run replays: those read so far may all be, until the output ends.
  std::size_t Replayable() const {
    return f_replayed == kUnknown ? f_scenario.events.size() : f_replayed;
  }
  // A vehicle due before `time` is not yet known to be one: the first record whose
  // detection has not been read is due before it.
  bool Blocked(long long time) const {
    const std::size_t unknown = std::max(f_next_arrival, f_timer.Timed());
    return unknown < Replayable() && ArrivalTime(unknown) < time;
  }
  // Tells the vehicles due before `time`, or at it too when `inclusive`.
  void TellArrivals(long long time, bool inclusive) {
    const std::size_t known = std::min(Replayable(), f_timer.Timed());
    for (; f_next_arrival < known; ++f_next_arrival) {
      const long long arrival = ArrivalTime(f_next_arrival);
      if (arrival > time || (arrival == time && !inclusive)) return;
      const ScenarioEvent& record = f_scenario.events[f_next_arrival];
      const std::vector<std::size_t>& positions =
          f_by_record->Of(record.name, f_scenario.Name(record));
      f_tally->Arrival(arrival, positions.data(), positions.size());
    }
  }
  void Tell(const RunHeading& heading, std::size_t index) {
    TellArrivals(heading.time, false);
    f_tally->Heading(heading, index);
  }
  void Drain() {
    while (!f_waiting.empty()) {
      Waiting& next = f_waiting.front();
      if (next.is_heading) {
        if (Blocked(next.heading.time)) return;
        Tell(next.heading, next.index);
      } else {
        TellDetection(next.detection, f_by_name.get(), f_tally.get());
      }
      f_waiting.pop_front();
    }
  }

  static constexpr std::size_t kUnknown = ~std::size_t(0);

  const Plan& f_plan;
  const ScenarioRecords& f_scenario;
  const QueueSettings& f_settings;
  DetectionTimer f_timer;
  std::vector<std::string> f_streams;
  std::vector<StreamQueueSettings> f_queues;
  std::unique_ptr<StreamsByName> f_by_name;    // of the output's names
  std::unique_ptr<StreamsByName> f_by_record;  // of the scenario's
  std::unique_ptr<RunTally> f_tally;
  long long f_start = 0;
  RunHeading f_last;
  std::size_t f_last_index = 0;
  std::size_t f_next_arrival = 0;
  std::size_t f_replayed = kUnknown;
  std::deque<Waiting> f_waiting;
};

// `ticks` in seconds, with as many decimals as a tick needs: "1501821", "150.5".
std::string Seconds(long long ticks, long long ticks_per_second) {
  if (ticks_per_second == 1) return std::to_string(ticks);
  int places = 0;
  for (long long scale = 1; scale < ticks_per_second; scale *= 10) ++places;
  return FormatQuotient(ticks, static_cast<unsigned long long>(ticks_per_second), places);
}

}  // namespace

// Tells a tally a kept run, one heading at a time with what comes before it, so that a
// cutter reads the log only as far as its next period needs.
class LogWalk {
 public:
  LogWalk(const RunLog& log, long long end, RunTally* tally)
      : f_log(log), f_end(end), f_tally(tally), f_by_name(log.streams) {
    if (log.IsControllers()) tally->ControllerPhases(log.phases);
  }

  // Tells the next heading, or at the end the run's end; false once both are told.
  bool Step() {
    const std::vector<RunHeading>& headings = f_log.headings;
    if (f_heading < headings.size()) {
      TellUpTo(f_heading, headings[f_heading].time, false);
      f_tally->Heading(headings[f_heading], f_heading);
      ++f_heading;
      return true;
    }
    if (f_finished) return false;
    TellUpTo(headings.size(), f_end, true);
    f_tally->Finish(f_end);
    f_finished = true;
    return true;
  }

 private:
  // Tells the detections that came before heading `heading` and the vehicles that arrived
  // before `time` (or at it, when `inclusive`).
  void TellUpTo(std::size_t heading, long long time, bool inclusive) {
    const std::vector<RunDetection>& detections = f_log.detections;
    const std::size_t count = detections.size();
    for (; f_detection < count && detections[f_detection].heading < heading; ++f_detection) {
      TellDetection(detections[f_detection], &f_by_name, f_tally);
    }
    if (!f_log.arrivals_known) return;
    // Detections are in the order of their records' times, so their arrivals are too.
    const long long start = f_log.headings.front().time;
    for (; f_arrival < count; ++f_arrival) {
      const RunDetection& detection = detections[f_arrival];
      const long long arrival = std::max(detection.due, start);
      if (arrival > time || (arrival == time && !inclusive)) return;
      const std::vector<std::size_t>& positions =
          f_by_name.Of(detection.stream.Index(), detection.stream.str());
      f_tally->Arrival(arrival, positions.data(), positions.size());
    }
  }

  const RunLog& f_log;
  long long f_end;
  RunTally* f_tally;
  StreamsByName f_by_name;
  std::size_t f_heading = 0;
  std::size_t f_detection = 0;
  std::size_t f_arrival = 0;
  bool f_finished = false;
};

Quotient DelayPerVehicle(const StreamFigures& stream, long long ticks_per_second) {
  if (stream.vehicles == 0) return {};
  return {stream.total_delay, static_cast<unsigned long long>(stream.vehicles) *
                                  static_cast<unsigned long long>(ticks_per_second)};
}

Quotient TotalDelayHours(const StreamFigures& stream, long long ticks_per_second) {
  return {stream.total_delay, 3600ULL * static_cast<unsigned long long>(ticks_per_second)};
}

Quotient DelayPercentileSeconds(const StreamFigures& stream, long long ticks_per_second) {
  return {stream.delay_p95, static_cast<unsigned long long>(ticks_per_second)};
}

Quotient ArrivalsOnGreenShare(const StreamFigures& stream) {
  if (stream.detector_events == 0) return {};
  return {static_cast<WideInteger>(stream.arrivals_on_green), stream.detector_events};
}

Quotient SplitFailureShare(const StreamFigures& stream) {
  if (stream.greens == 0) return {};
  return {static_cast<WideInteger>(stream.split_failures), stream.greens};
}

namespace {

// The Highway Capacity Manual's levels of service of a signalised approach: the most
// seconds of delay per vehicle of each level; beyond the last, F.
const struct {
  char letter;
  int most_seconds;
} kLevels[] = {{'A', 10}, {'B', 20}, {'C', 35}, {'D', 55}, {'E', 80}};

}  // namespace

char LevelOfService(const StreamFigures& stream, long long ticks_per_second) {
  if (!stream.has_queue || stream.vehicles == 0) return 0;
  const Quotient delay = DelayPerVehicle(stream, ticks_per_second);
  for (const auto& level : kLevels) {
    // Compared exactly: delay / denominator <= seconds.
    if (delay.numerator <= static_cast<WideInteger>(level.most_seconds) * delay.denominator) {
      return level.letter;
    }
  }
  return 'F';
}

char LevelOfServiceOfDelay(double seconds) {
  for (const auto& level : kLevels) {
    if (seconds <= level.most_seconds) return level.letter;
  }
  return 'F';
}

RunFigures ComputeFigures(const RunLog& log, long long end, const Plan* plan,
                          const std::vector<StreamQueueSettings>* queues) {
  return ComputeFigures(log, end, log.headings.front().time, end, plan, queues);
}

RunFigures ComputeFigures(const RunLog& log, long long end, long long from, long long to,
                          const Plan* plan, const std::vector<StreamQueueSettings>* queues) {
  const std::vector<StreamQueueSettings> settings = QueuesOf(log, queues);
  RunTally tally(log.streams, log.ticks_per_second, from, 0, to == end ? RunTally::kRunEnd : to,
                 to == end, log.arrivals_known ? &settings : nullptr);
  LogWalk walk(log, end, &tally);
  while (walk.Step()) {
  }
  return Collect(&tally, log.ticks_per_second, plan, log.headings.front().time, end, from, to);
}

PeriodCutter::PeriodCutter(const RunLog& log, long long end, long long length,
                           const std::vector<StreamQueueSettings>* queues)
    : PeriodCutter(log, end, length, log.headings.front().time, end, queues) {}

PeriodCutter::PeriodCutter(const RunLog& log, long long end, long long length, long long from,
                           long long to, const std::vector<StreamQueueSettings>* queues,
                           long long boundary)
    : f_queues(QueuesOf(log, queues)) {
  f_count = PeriodCount(from, to, length, boundary);
  f_tally = std::make_unique<RunTally>(log.streams, log.ticks_per_second, from, length,
                                       to == end ? RunTally::kRunEnd : to, to == end,
                                       log.arrivals_known ? &f_queues : nullptr, boundary);
  f_walk = std::make_unique<LogWalk>(log, end, f_tally.get());
}

PeriodCutter::~PeriodCutter() = default;

bool PeriodCutter::Next(PeriodFigures* figures) {
  if (f_handed == f_count) return false;
  while (!f_tally->NextPeriod(figures)) {
    if (!f_walk->Step()) return false;
  }
  ++f_handed;
  return true;
}

bool CheckPeriods(const RunLog& log, long long end, long long length, std::string* error) {
  return CheckPeriods(log.headings.front().time, end, length, error, log.ticks_per_second);
}

std::size_t PeriodCount(long long from, long long to, long long length, long long boundary) {
  long long offset = 0;
  if (boundary != kPeriodsFromStart) {
    offset = static_cast<long long>((static_cast<WideInteger>(from) - boundary) % length);
    if (offset < 0) offset += length;
  }
  const WideInteger span = static_cast<WideInteger>(to) - from;
  if (span == 0) return 1;
  const WideInteger count = (span - 1 + offset) / length + 1;
  return count > static_cast<WideInteger>(~std::size_t(0)) ? ~std::size_t(0)
                                                           : static_cast<std::size_t>(count);
}

bool CheckPeriods(long long from, long long to, long long length, std::string* error,
                  long long ticks_per_second, long long boundary) {
  if (length < 1) {
    *error = "a period lasts at least 1 second";
    return false;
  }
  if (PeriodCount(from, to, length, boundary) <= kMostPeriods) return true;
  *error = "periods of " + Seconds(length, ticks_per_second) + " s cut the run from " +
           Seconds(from, ticks_per_second) + " to " + Seconds(to, ticks_per_second) +
           " s into more than " + std::to_string(kMostPeriods);
  return false;
}

bool EndFromPlan(const RunLog& log, const Plan& plan, long long* end, std::string* error) {
  return EndOfRun(log.streams, log.headings.back(), log.headings.size() - 1, plan, end, error);
}

// The run's end does not bound the last interval's records: had one been due later, the
// run would have gone on.
bool TimeDetections(const ScenarioRecords& scenario, long long, RunLog* log, std::string* error) {
  std::vector<RunDetection>& detections = log->detections;
  if (detections.size() > scenario.events.size()) {
    *error = "the run replays " + Plural(detections.size(), "detection") +
             ", more than the scenario's " + Plural(scenario.events.size(), "event");
    return false;
  }
  DetectionTimer timer(scenario);
  std::size_t heading = 0;
  for (RunDetection& detection : detections) {
    for (; heading < detection.heading; ++heading) {
      if (!timer.IntervalEnds(log->headings[heading + 1].time, error)) return false;
    }
    if (!timer.Time(&detection, log->headings[detection.heading].time, error)) return false;
  }
  if (heading + 1 < log->headings.size() &&
      !timer.IntervalEnds(log->headings[heading + 1].time, error)) {
    return false;
  }
  if (!timer.Finish(error)) return false;
  log->arrivals_known = true;
  return true;
}

bool FiguresOfRun(std::istream& output, const Plan& plan, const ScenarioRecords& scenario,
                  const QueueSettings& settings, RunFigures* figures, std::string* error) {
  RunNameTable names;
  StreamFeed feed(plan, scenario, settings);
  return ReadRun(output, &plan, &names, &feed, error) && feed.Finish(figures, error);
}

bool FiguresOfRun(std::istream& output, const Plan& plan, const ScenarioRecords& scenario,
                  RunFigures* figures, std::string* error) {
  return FiguresOfRun(output, plan, scenario, QueueSettings(), figures, error);
}

bool FiguresOfRun(const std::string& output, const Plan& plan, const ScenarioRecords& scenario,
                  RunFigures* figures, std::string* error) {
  TextView buffer(output);
  std::istream in(&buffer);
  return FiguresOfRun(in, plan, scenario, figures, error);
}

}  // namespace junctra::tools
