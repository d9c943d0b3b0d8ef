#ifndef JUNCTRA_TOOLS_LIB_TRAFFIC_LOGGED_RUN_H
#define JUNCTRA_TOOLS_LIB_TRAFFIC_LOGGED_RUN_H

#include <bitset>
#include <string>
#include <vector>

#include "tools/lib/input/run_reader.h"
#include "tools/lib/traffic/detector_map.h"
#include "tools/lib/traffic/event_log.h"

namespace junctra::tools {

// The run a controller made, as its event log tells it: its phases' events (code 1 begin
// green, 7 green termination, 8 begin yellow, 9 end yellow, 10 begin red clearance, 11
// end red clearance, each with its phase as the parameter) and its detector actuations,
// made into a RunLog that every figure and drawing of junctra's runs reads.
//
// Each stream follows one phase: green from the phase's begin green to its begin yellow,
// amber during its yellow, red otherwise (in its red clearance and at rest). A phase
// list (`phase,stream`) names the streams of each phase; without one, phase N serves the
// stream "Phase N". Each detector actuation of a mapped channel is one detection, and one
// vehicle's arrival, of every stream its channel feeds.
//
// The run's clock starts at the window's start, in whole seconds, and ticks as finely as
// the log's times need: once a second for a log of whole seconds, 10 times for one in
// tenths, 100 for hundredths and 1000 for anything finer, whose times are cut to the
// millisecond. It ends at the window's end when one is given as a time, else at the last
// row kept.
// Events of one tick are taken in the log's
// order, the phases' before the detections, so that a detection stamped with the time of
// a phase's change comes after the change.
//
// Before its first event a phase is taken to show what that event ends: red before a
// begin green, green before a green termination or a begin yellow, yellow before an end
// of yellow or a begin red clearance, red clearance before its end.
//
// Where the phase events contradict themselves, each such row is a warning, and the phase
// shows what the event says from then on: a begin yellow without a green starts a yellow
// (no green is counted), an end of yellow or a begin red clearance without a yellow
// starts a red clearance, an end of red clearance without one leaves the phase at rest; a
// begin green or a begin yellow of a phase already showing it changes nothing (its green
// or its yellow goes on from the first), nor does a green termination of a phase at rest.
// A begin green during a red clearance that never ended is no contradiction: some
// controllers log no end of red clearance. The events of a phase that serves no stream
// are left out, with one warning at its first row.

// The codes of a phase's events; none may count as a vehicle.
std::bitset<256> PhaseEventCodes();

struct LoggedRunRequest {
  std::bitset<256> vehicle_codes;  // the detector events that are vehicles (82 by default)
  bool once_per_second = false;    // at most one detection of a stream each second
  std::string phases;              // the phase list, or empty for "Phase N"
  // The run's streams, when they are fixed (the plans' streams): each must follow a phase.
  // Null to take the phase list's streams in its order, or without one "Phase N" of every
  // phase the log has events of, by number.
  const std::vector<std::string>* streams = nullptr;
  // The window's end, when one is given as a time: the run lasts to it rather than to the
  // last row kept. A date alone, which ends at its day's last microsecond, keeps the rows
  // of that day, and the run ends with the last of them.
  bool to_given = false;
  long long to = 0;  // microseconds, as the query's
};

struct LoggedRun {
  RunLog run;                         // its phases "Phase N", by number
  long long end = 0;                  // in ticks
  long long last_row = 0;             // the tick of the last row kept
  long long origin = 0;               // the microsecond of tick 0, on the log's clock
  long long clock = 0;                // the time of day of tick 0, in seconds from midnight
  long long phase_rows = 0;           // the phase events read
  long long vehicle_rows = 0;         // the detector events read
  std::vector<std::string> warnings;  // "LOG:LINE: warning: ...", in the log's order
};

// Builds the run of `log` (read with PhaseEventCodes() and the vehicle codes kept, the
// query's parameters filtering the vehicle codes only) with the channels of `map`. False
// with *error ("FILE:LINE: error: ...") for a phase list that cannot be read, a stream
// that two phases serve, a stream that no phase serves (one of the fixed streams, or one
// the map feeds), a phase list's stream that is none of the fixed streams, or a log that
// holds no phase event.
bool BuildLoggedRun(const std::string& path, const EventLog& log, const DetectorMap& map,
                    const LoggedRunRequest& request, LoggedRun* run, std::string* error);

// "LOG: N rows read: N phase events and N detections kept, N outside the window, N of
// other codes, N of unmapped channels (channel C: N, ...)" (with ", N of other signals"
// after the codes when `signal_given`), without a line end.
std::string LoggedRunSummaryLine(const std::string& path, const EventLogCounts& counts,
                                 const LoggedRun& run, bool signal_given);

// The log's detections only, as junctra-scenario --events takes them: the rows of `log`
// whose code is one of `vehicle_codes`, second 0 at the whole second the window starts in,
// as the run's tick 0.
EventLog VehicleRows(const EventLog& log, const std::bitset<256>& vehicle_codes);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_TRAFFIC_LOGGED_RUN_H
