/*
 * Rebuilds a controller's run from its event log: phase events become headings that hold the
 * signal of every stream, and vehicle rows become detections that point to the heading in force.
 * BuildLoggedRun has PhaseService settle which streams a phase serves, picks a tick length from
 * the rows' times, and hands RunBuilder the rows tick by tick. RunBuilder carries the phases'
 * states from one tick to the next, moved on by TransitionOf. Its calls must come in the order
 * StartFrom, Start, Tick, because the first heading is made from the states StartFrom infers.
 */
#include "tools/lib/traffic/logged_run.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "code/siglist.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/lib/traffic/log_scenario.h"

namespace junctra::tools {

namespace {

// The most phases a controller's log may name: NTCIP numbers them from 1 to 255.
constexpr std::size_t kMostPhases = 255;

// PhaseEventCodes lists the same six codes, and the callers of TransitionOf and StateBefore filter
// rows by it. A code added here has to be added there and in both switches.
enum PhaseCode {
  kBeginGreenCode = 1,
  kGreenTerminationCode = 7,
  kBeginYellowCode = 8,
  kEndYellowCode = 9,
  kBeginRedClearanceCode = 10,
  kEndRedClearanceCode = 11,
};

// What a phase shows.
enum PhaseState { kRest, kGreen, kYellow, kRedClearance };

// What an event does to a phase showing a state: the state after it, the change it marks
// (or none), and, for a contradiction, what the warning says happened.
struct Transition {
  PhaseState after;
  // When false, RunBuilder::Phase appends no change and the kind is not read.
  bool changes;
  PhaseChange::Kind kind;
  const char* warning;  // null when the event fits the state
};

// Codes 1, 7, 8, 9, 10, 11 by the state they find; see the header for the rules.
Transition TransitionOf(int code, PhaseState state) {
  using K = PhaseChange;
  switch (code) {
    case kBeginGreenCode:
      // A repeated begin keeps the state and marks no change, so by itself it brings no new
      // heading.
      if (state == kGreen)
        return {kGreen, false, K::kBeginGreen, "begins green while green: its green goes on"};
      if (state == kYellow)
        return {kGreen, true, K::kBeginGreen,
                "begins green during its yellow: it shows green from here"};
      return {kGreen, true, K::kBeginGreen, nullptr};
    case kGreenTerminationCode:
      if (state == kRest)
        return {kRest, false, K::kBeginGreen, "ends a green it does not show: it stays red"};
      // The end of green alters no signal by itself: a green phase goes on showing green until its
      // yellow or red clearance begins. In yellow or red clearance the event is passed over
      // without a warning.
      return {state, false, K::kBeginGreen, nullptr};
    case kBeginYellowCode:
      if (state == kGreen) return {kYellow, true, K::kBeginYellow, nullptr};
      if (state == kYellow)
        return {kYellow, false, K::kBeginYellow, "begins its yellow again: its yellow goes on"};
      if (state == kRest)
        return {kYellow, true, K::kBeginYellow,
                "begins its yellow without a green: it shows yellow from here"};
      return {kYellow, true, K::kBeginYellow,
              "begins its yellow during its red clearance: it shows yellow from here"};
    case kEndYellowCode:
    case kBeginRedClearanceCode:
      // The end of yellow and the start of red clearance both lead to red clearance. Whichever
      // comes first marks the change, and the other finds the phase there already and marks none,
      // so a log may hold one of them or both, in either order.
      if (state == kYellow || state == kRedClearance) {
        return {kRedClearance, state == kYellow, K::kBeginRedClearance, nullptr};
      }
      if (state == kGreen) {
        return {
            kRedClearance, true, K::kBeginRedClearance,
            code == kEndYellowCode
                ? "ends a yellow it does not show, while green: it is in red clearance from here"
                : "begins its red clearance while green, without a yellow: it is in red "
                  "clearance from here"};
      }
      // A phase at rest is what is left here, the other three states having returned above.
      return {kRedClearance, true, K::kBeginRedClearance,
              code == kEndYellowCode
                  ? "ends a yellow it does not show: it is in red clearance from here"
                  : "begins its red clearance without a yellow: it is in red clearance from here"};
    // Any code not named above would land here, so callers must pass none but the six phase codes.
    default:  // kEndRedClearanceCode
      if (state == kRedClearance) return {kRest, true, K::kEndRedClearance, nullptr};
      if (state == kRest)
        return {kRest, false, K::kEndRedClearance,
                "ends a red clearance it is not in: it stays red"};
      return {kRest, true, K::kEndRedClearance,
              state == kGreen ? "ends its red clearance while green: it shows red from here"
                              : "ends its red clearance during its yellow: it shows red from here"};
  }
}

// The state a phase shows before its first event: the one that event ends.
PhaseState StateBefore(int code) {
  // A log can begin in the middle of a cycle, so the first event has to tell what came before it.
  // Each answer is a state from which TransitionOf takes the same code without a warning: a first
  // code 8 means the phase was green, a first code 1 that it was at rest.
  switch (code) {
    case kGreenTerminationCode:
    case kBeginYellowCode:
      return kGreen;
    case kEndYellowCode:
    case kBeginRedClearanceCode:
      return kYellow;
    case kEndRedClearanceCode:
      return kRedClearance;
    default:
      return kRest;
  }
}

// Rest and red clearance show the same red; they differ in the events they accept and the changes
// those mark.
const SignalSetting& SettingOf(PhaseState state) {
  if (state == kGreen) return SignalFace::sf_green;
  if (state == kYellow) return SignalFace::sf_amber;
  return SignalFace::sf_red;
}

std::string PhaseName(std::uint32_t phase) { return "Phase " + std::to_string(phase); }

// The ticks of a second that the rows' times need, and the microseconds of a tick.
long long TicksPerSecond(const EventLog& log, long long origin) {
  // The greatest common divisor of a second and the rows' offsets is the coarsest step that meets
  // each row exactly. Rows at 0.5 s and 1.2 s give 100000 microseconds, hence ten ticks a second.
  long long common = kMicrosecondsPerSecond;
  for (const LogRow& row : log.rows) {
    common = std::gcd(common, (row.time - origin) % kMicrosecondsPerSecond);
    // A step of 1000 microseconds or less can lead to no answer but 1000 ticks, so the remaining
    // rows need not be read.
    if (common <= 1000) break;
  }
  for (long long ticks : {1LL, 10LL, 100LL}) {
    if (common % (kMicrosecondsPerSecond / ticks) == 0) return ticks;
  }
  // This is the finest division: times closer than a millisecond can share a tick, and the
  // caller's division drops what is left over.
  return 1000;
}

// Which phase each stream follows and which streams each phase serves.
class PhaseService {
 public:
  // Every phase with events of the log, by number, for the streams "Phase N".
  bool Read(const std::string& path, const EventLog& log, const DetectorMap& map,
            const LoggedRunRequest& request, std::string* error) {
    // Serves as a set in order of phase number, so that without a phase list or given streams the
    // streams are numbered from the lowest phase up.
    std::map<std::uint32_t, bool> logged;
    const std::bitset<256> phase_codes = PhaseEventCodes();
    for (const LogRow& row : log.rows) {
      if (phase_codes[row.code]) logged[row.parameter] = true;
    }
    if (logged.empty()) {
      *error = path +
               ": error: the log holds no phase event (codes 1, 7, 8, 9, 10 and 11): "
               "the controller's run cannot be made";
      return false;
    }
    // Every heading holds every stream's signal: a run of a phase for each of a million rows
    // would hold a million squared. Controllers number their phases up to 255.
    if (logged.size() > kMostPhases) {
      *error = path + ": error: the phase events name " + std::to_string(logged.size()) +
               " phases, more than a controller's " + std::to_string(kMostPhases) +
               ": is the parameter column the phase's?";
      return false;
    }
    std::vector<PhaseStream> list;
    if (!request.phases.empty()) {
      if (!ReadPhaseList(request.phases, &list, error)) return false;
    } else {
      for (const auto& entry : logged) list.push_back({entry.first, PhaseName(entry.first), 0});
    }
    if (request.streams) {
      // Registering the given streams first gives them indexes in the caller's order. From then on
      // f_index also tells which streams the phase list may name.
      for (const std::string& stream : *request.streams) Stream(stream);
    }
    // Holds the phase a stream follows and the line that said so, for the message about a second
    // phase.
    std::unordered_map<std::string, std::pair<std::uint32_t, long long>> followed;
    for (const PhaseStream& entry : list) {
      const bool fixed = request.streams != nullptr;
      if (fixed && f_index.count(entry.stream) == 0) {
        if (request.phases.empty()) continue;  // a logged phase that no plan's stream follows
        *error = ErrorAt(request.phases, entry.line,
                         "stream " + Quoted(entry.stream) + " is no stream of the plans");
        return false;
      }
      const auto known = followed.emplace(entry.stream, std::make_pair(entry.phase, entry.line));
      // The same stream with the same phase again is let through. The stream then stands twice
      // under its phase, and AddHeading sets the same signal twice.
      if (!known.second && known.first->second.first != entry.phase) {
        *error = ErrorAt(request.phases, entry.line,
                         "stream " + Quoted(entry.stream) + " follows phase " +
                             std::to_string(known.first->second.first) + " already (line " +
                             std::to_string(known.first->second.second) +
                             "): a stream follows one phase");
        return false;
      }
      // A phase from the list is kept even when the log has no event of it: it stays at rest and
      // its streams show red for the whole run.
      f_served[entry.phase].push_back(Stream(entry.stream));
    }
    // Can fail only for streams that the request gave, since the others were registered while
    // their phase was being recorded.
    for (const std::string& stream : f_streams) {
      if (followed.count(stream)) continue;
      *error = NoPhase(path, request, stream, -1);
      return false;
    }
    // After this loop each stream of the map has an index, which the RunBuilder constructor relies
    // on when it casts StreamAt's result without testing for -1.
    for (const DetectorChannel& entry : map.channels) {
      if (f_index.count(entry.stream)) continue;
      *error = NoPhase(path, request, entry.stream, entry.line);
      return false;
    }
    if (f_served.empty()) {
      *error = path + ": error: no phase of the log serves a stream" +
               (request.streams ? " of the plans" : "");
      return false;
    }
    for (auto& entry : f_served) {
      // The map runs in order of phase number, so phases 2, 4 and 6 get positions 0, 1 and 2. The
      // same position is used in f_phases, f_served_at and RunBuilder's states.
      f_phase_index[entry.first] = f_phases.size();
      f_phases.push_back(PhaseName(entry.first));
      f_served_at.push_back(std::move(entry.second));
    }
    return true;
  }

  const std::vector<std::string>& Streams() const { return f_streams; }
  const std::vector<std::string>& Phases() const { return f_phases; }
  // The position among Phases() of a phase, or -1 for one that serves no stream.
  long long PhaseAt(std::uint32_t phase) const {
    const auto found = f_phase_index.find(phase);
    return found == f_phase_index.end() ? -1 : static_cast<long long>(found->second);
  }
  // The streams of the phase at `position` of Phases().
  const std::vector<std::size_t>& Served(std::size_t position) const {
    return f_served_at[position];
  }
  long long StreamAt(const std::string& name) const {
    const auto found = f_index.find(name);
    return found == f_index.end() ? -1 : static_cast<long long>(found->second);
  }

 private:
  std::size_t Stream(const std::string& name) {
    // emplace leaves a known name alone and returns its first index, so a name keeps one index
    // however often it is asked for.
    const auto found = f_index.emplace(name, f_streams.size());
    if (found.second) f_streams.push_back(name);
    return found.first->second;
  }
  static std::string NoPhase(const std::string& path, const LoggedRunRequest& request,
                             const std::string& stream, long long map_line) {
    const std::string text = "stream " + Quoted(stream) + " follows no phase of " + path +
                             (request.phases.empty() ? ": name its phase in a phase list (--phases)"
                                                     : ": name its phase in " + request.phases);
    return path + ": error: " + text +
           (map_line > 0 ? " (line " + std::to_string(map_line) + " of the detectors)" : "");
  }

  // A position here is the stream's index in f_served_at, in a heading's settings and in
  // RunBuilder's per-stream vectors.
  std::vector<std::string> f_streams;
  std::unordered_map<std::string, std::size_t> f_index;
  std::map<std::uint32_t, std::vector<std::size_t>> f_served;  // by phase number, while read
  std::vector<std::vector<std::size_t>> f_served_at;           // by position among f_phases
  std::vector<std::string> f_phases;
  std::unordered_map<std::uint32_t, std::size_t> f_phase_index;
};

// Builds the headings and detections tick by tick.
class RunBuilder {
 public:
  // Keeps references to the path, the service, the request and the run, so these must outlive the
  // builder. The run is filled in place.
  RunBuilder(const std::string& path, const PhaseService& service, const DetectorMap& map,
             const LoggedRunRequest& request, LoggedRun* run)
      : f_path(path), f_service(service), f_request(request), f_run(*run), f_log(run->run) {
    f_states.assign(service.Phases().size(), kRest);
    f_log.streams = service.Streams();
    f_log.phases = service.Phases();
    f_log.arrivals_known = true;
    for (const DetectorChannel& entry : map.channels) {
      f_channels[entry.channel].push_back(static_cast<std::size_t>(service.StreamAt(entry.stream)));
    }
    for (const std::string& stream : f_log.streams) f_names.push_back(f_log.names->Share(stream));
    // No second counts as -1, so a stream's first actuation is kept even in second 0.
    f_last_second.assign(f_log.streams.size(), -1);
  }

  // The state of each phase before its first event.
  void StartFrom(const EventLog& log) {
    std::vector<bool> seen(f_states.size(), false);
    const std::bitset<256> phase_codes = PhaseEventCodes();
    for (const LogRow& row : log.rows) {
      if (!phase_codes[row.code]) continue;
      const long long phase = f_service.PhaseAt(row.parameter);
      // The first event of a phase decides and later ones are skipped. If phase 2 first appears
      // with code 8 at 12 s, it is taken as green from the start of the run.
      if (phase < 0 || seen[static_cast<std::size_t>(phase)]) continue;
      seen[static_cast<std::size_t>(phase)] = true;
      f_states[static_cast<std::size_t>(phase)] = StateBefore(row.code);
    }
  }

  // The rows of one tick, phase events first.
  void Tick(long long tick, long long second, const std::deque<LogRow>& rows, std::size_t begin,
            std::size_t end) {
    std::vector<PhaseChange> changes;
    const std::bitset<256> phase_codes = PhaseEventCodes();
    // Takes in every phase event of the tick before a heading is made, so a tick adds at most one
    // heading however many phases change, and its detections fall under the new signals.
    for (std::size_t at = begin; at < end; ++at) {
      const LogRow& row = rows[at];
      if (phase_codes[row.code]) Phase(row, &changes);
    }
    const bool first = f_log.headings.empty();
    // Reached without a heading when the first row is at tick 0. The tick's changes then give way
    // to the full states after them, so that a phase green since before the start is listed as
    // well.
    if (first) changes = CurrentStates();
    // The first heading is added even when no phase changed, because a detection needs one to
    // point to. Later ticks without a change add none.
    if (first || !changes.empty()) AddHeading(tick, rows[begin].line, std::move(changes));
    for (std::size_t at = begin; at < end; ++at) {
      const LogRow& row = rows[at];
      if (f_request.vehicle_codes[row.code]) Vehicle(tick, second, row);
    }
  }

  // The first heading at tick 0, when the log's first row comes later: what each phase
  // shows from the window's start.
  void Start(long long first_tick) {
    if (first_tick > 0) AddHeading(0, 0, CurrentStates());
  }

 private:
  void Phase(const LogRow& row, std::vector<PhaseChange>* changes) {
    // Counted before the test below, so the summary includes events of phases that serve no
    // stream.
    ++f_run.phase_rows;
    const long long position = f_service.PhaseAt(row.parameter);
    if (position < 0) {
      // insert succeeds once for a phase, so thousands of its events bring a single warning, at
      // the first one's line.
      if (f_unserved.insert(row.parameter).second) {
        f_run.warnings.push_back(Warning(row.line, "phase " + std::to_string(row.parameter) +
                                                       " serves no stream: its events are left "
                                                       "out"));
      }
      return;
    }
    const std::size_t phase = static_cast<std::size_t>(position);
    const Transition transition = TransitionOf(row.code, f_states[phase]);
    if (transition.warning) {
      f_run.warnings.push_back(Warning(row.line, "phase " + std::to_string(row.parameter) +
                                                     " (code " + std::to_string(row.code) + ") " +
                                                     transition.warning));
    }
    // A later event of the same tick is judged by the state this one leaves, so the order of the
    // rows within a tick matters.
    f_states[phase] = transition.after;
    if (transition.changes) changes->push_back({phase, transition.kind});
  }

  std::string Warning(long long line, const std::string& text) const {
    return f_path + ":" + std::to_string(line) + ": warning: " + text;
  }

  // What each phase shows at the run's start, as the changes that began it.
  std::vector<PhaseChange> CurrentStates() const {
    // A phase at rest adds no entry.
    std::vector<PhaseChange> changes;
    for (std::size_t phase = 0; phase < f_states.size(); ++phase) {
      if (f_states[phase] == kGreen) changes.push_back({phase, PhaseChange::kBeginGreen});
      if (f_states[phase] == kYellow) changes.push_back({phase, PhaseChange::kBeginYellow});
      if (f_states[phase] == kRedClearance) {
        changes.push_back({phase, PhaseChange::kBeginRedClearance});
      }
    }
    return changes;
  }

  void AddHeading(long long tick, long long line, std::vector<PhaseChange> changes) {
    RunHeading heading;
    heading.time = tick;
    heading.line = line;
    // A heading holds the full picture, not the difference from the one before, so it can be read
    // alone.
    heading.settings.assign(f_log.streams.size(), SignalFace::sf_red);
    for (std::size_t phase = 0; phase < f_states.size(); ++phase) {
      for (std::size_t stream : f_service.Served(phase)) {
        heading.settings[stream] = SettingOf(f_states[phase]);
      }
    }
    // The heading is named after the phases that begin green in it: 2 and 6 together give "Phase
    // 2, Phase 6". A heading that merely starts a yellow has an empty name.
    for (const PhaseChange& change : changes) {
      if (change.kind != PhaseChange::kBeginGreen) continue;
      heading.phase += (heading.phase.empty() ? "" : ", ") + f_log.phases[change.phase];
    }
    // The changes are moved out here, after the loop above has read them.
    heading.changes = std::move(changes);
    f_log.headings.push_back(std::move(heading));
  }

  void Vehicle(long long tick, long long second, const LogRow& row) {
    // Counts rows, not detections: a row that feeds two streams counts once, and so does one that
    // --once-per-second leaves out.
    ++f_run.vehicle_rows;
    const auto found = f_channels.find(row.parameter);
    if (found == f_channels.end()) return;
    for (std::size_t stream : found->second) {
      // Compares seconds, not ticks: with ten ticks a second, actuations at ticks 41 and 48 both
      // lie in second 4, and the later one is left out.
      if (f_request.once_per_second && f_last_second[stream] == second) continue;
      f_last_second[stream] = second;
      RunDetection detection;
      detection.time = tick;
      detection.due = tick;
      detection.stream = f_names[stream];
      // Tick has added this tick's heading by now, and the first tick has made sure that there is
      // one, so the subtraction cannot wrap and the last heading is the one in force.
      detection.heading = f_log.headings.size() - 1;
      detection.line = row.line;
      f_log.detections.push_back(detection);
    }
  }

  const std::string& f_path;
  const PhaseService& f_service;
  const LoggedRunRequest& f_request;
  LoggedRun& f_run;
  RunLog& f_log;
  std::vector<PhaseState> f_states;
  std::unordered_map<std::uint32_t, std::vector<std::size_t>> f_channels;
  std::vector<RunName> f_names;
  std::vector<long long> f_last_second;
  std::unordered_set<std::uint32_t> f_unserved;  // phases warned of
};

}  // namespace

std::bitset<256> PhaseEventCodes() {
  std::bitset<256> codes;
  for (int code : {kBeginGreenCode, kGreenTerminationCode, kBeginYellowCode, kEndYellowCode,
                   kBeginRedClearanceCode, kEndRedClearanceCode}) {
    codes.set(static_cast<std::size_t>(code));
  }
  return codes;
}

bool BuildLoggedRun(const std::string& path, const EventLog& log, const DetectorMap& map,
                    const LoggedRunRequest& request, LoggedRun* run, std::string* error) {
  *run = LoggedRun();
  PhaseService service;
  // On failure *run stays as the default value set above.
  if (!service.Read(path, log, map, request, error)) return false;
  // Ticks count from the whole second at or before the window's start, so that they divide the
  // clock's seconds evenly: a start at 08:00:00.4 gives an origin of 08:00:00.
  run->origin = FloorDivide(log.from, kMicrosecondsPerSecond) * kMicrosecondsPerSecond;
  const long long day = 86400;
  const long long second_of_origin = run->origin / kMicrosecondsPerSecond;
  // The second remainder brings an origin before 1970 into the range 0 to 86399: for second -1,
  // (-1 + 86400) % 86400 is 86399.
  run->clock = (second_of_origin % day + day) % day;
  const long long ticks = TicksPerSecond(log, run->origin);
  // Exact, because TicksPerSecond returns 1, 10, 100 or 1000.
  const long long tick_length = kMicrosecondsPerSecond / ticks;
  run->run.ticks_per_second = ticks;
  RunBuilder builder(path, service, map, request, run);
  builder.StartFrom(log);
  const std::deque<LogRow>& rows = log.rows;
  // The rows cannot be empty here, since PhaseService::Read refuses a log without a phase event.
  builder.Start((rows.front().time - run->origin) / tick_length);
  for (std::size_t begin = 0; begin < rows.size();) {
    const long long tick = (rows[begin].time - run->origin) / tick_length;
    // The rows must be in time order, so that those of one tick stand together. Starting at begin
    // + 1 makes each pass move on by at least one row.
    std::size_t end = begin + 1;
    while (end < rows.size() && (rows[end].time - run->origin) / tick_length == tick) ++end;
    // The tick divided by the ticks of a second is the second since the origin: tick 48 at ten a
    // second is in second 4.
    builder.Tick(tick, tick / ticks, rows, begin, end);
    begin = end;
  }
  run->last_row = (rows.back().time - run->origin) / tick_length;
  run->end = run->last_row;
  // A date alone ends at its day's last microsecond: the rows of that day, not its empty end.
  if (request.to_given && request.to % kMicrosecondsPerSecond != kMicrosecondsPerSecond - 1) {
    // A given end can lengthen the run beyond its last row but not cut it short: with the last row
    // at 55 s and an end at 60 s, the last signals hold until 60 s.
    run->end = std::max(run->end, (request.to - run->origin) / tick_length);
  }
  return true;
}

std::string LoggedRunSummaryLine(const std::string& path, const EventLogCounts& counts,
                                 const LoggedRun& run, bool signal_given) {
  return path + ": " + Plural(counts.read, "row") +
         " read: " + Plural(run.phase_rows, "phase event") + " and " +
         Plural(run.vehicle_rows, "detection") + " kept" + DroppedRowsText(counts, signal_given);
}

// The start is rounded down as in BuildLoggedRun, so both count seconds from the same origin. With
// a start at 08:00:00.4, a row at 08:00:01.2 is in second 1, where the unrounded start would put
// it in second 0.
EventLog VehicleRows(const EventLog& log, const std::bitset<256>& vehicle_codes) {
  EventLog vehicles;
  vehicles.from = FloorDivide(log.from, kMicrosecondsPerSecond) * kMicrosecondsPerSecond;
  // The counts stay those of the whole log, not of the rows copied below.
  vehicles.counts = log.counts;
  vehicles.several_signals = log.several_signals;
  for (const LogRow& row : log.rows) {
    if (vehicle_codes[row.code]) vehicles.rows.push_back(row);
  }
  return vehicles;
}

}  // namespace junctra::tools
