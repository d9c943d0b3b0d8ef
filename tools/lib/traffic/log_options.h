#ifndef JUNCTRA_TOOLS_LIB_TRAFFIC_LOG_OPTIONS_H
#define JUNCTRA_TOOLS_LIB_TRAFFIC_LOG_OPTIONS_H

#include <CLI/CLI.hpp>
#include <bitset>
#include <string>
#include <vector>

#include "tools/lib/traffic/detector_map.h"
#include "tools/lib/traffic/event_log.h"
#include "tools/lib/traffic/logged_run.h"

namespace junctra::tools {

struct Plan;

// The command-line options of a controller's event log and its detector map, the same in
// every tool that reads one: the log (named --events or --log), --detectors, and the
// options that choose its rows, read its columns and its times.
struct LogOptions {
  std::string log;        // the event log
  std::string detectors;  // the channel map or detector configuration
  std::string from;
  std::string to;
  std::string epoch;
  std::vector<long long> codes = {82};  // the detector events that are vehicles
  bool once_per_second = false;
  DetectorMapOptions map;
  EventLogQuery query;  // filled in by ResolveLogOptions and ReadLogAndMap
};

// Adds the log's option under `log_option` ("--events", "--log"), --detectors, which it
// needs and which needs it, and the options of the log, each of which needs the log.
// Without `window`, --from and --to are the caller's, which copies them into `from` and
// `to` for a log. Returns the log's option.
CLI::Option* AddLogOptions(CLI::App& app, const char* log_option, LogOptions* options,
                           bool window = true);

// Completes the options once parsed: the epoch, the signal and the window (--from, --to).
// False after reporting a usage error: a window's end that is no timestamp, --from after
// --to, or, when `phases_read` (the phases' events are read too), a vehicle code that is
// one of theirs.
bool ResolveLogOptions(const CLI::App& app, bool phases_read, LogOptions* options);

// The vehicle codes as a set.
std::bitset<256> VehicleCodes(const LogOptions& options);

// Reads the detector map, checked against the plan `config` when one is given, and the
// log's rows of the vehicle codes on mapped channels together with those of `also_codes`
// (on any channel). False with *error, the readers' findings.
bool ReadLogAndMap(LogOptions* options, const std::string& config,
                   const std::bitset<256>& also_codes, DetectorMap* map, EventLog* log,
                   std::string* error);

// What the controller's run is made of: the vehicle codes, --once-per-second and the
// phase list.
LoggedRunRequest LoggedRunRequestOf(const LogOptions& options);

// A controller's log read as the options say, with its detectors and the run it tells.
struct ControllerLog {
  DetectorMap map;
  EventLog log;
  LoggedRun run;
};

// Reads the detector map, the log (its phase events and actuations) and makes the run.
// With a `plan` (named `plan_name` in messages), the map's streams must be the plan's and
// the run's streams are the plan's `streams`. False with *error, the findings.
bool ReadControllerLog(LogOptions* options, const Plan* plan, const std::string& plan_name,
                       const std::vector<std::string>* streams, ControllerLog* read,
                       std::string* error);

// Reports on standard error what was read: the detector configuration's line, the log's,
// `also` when it is not empty, then every warning of the run and of a stray row. Returns
// whether there was a warning.
bool ReportControllerLog(const LogOptions& options, const ControllerLog& read,
                         const std::string& also);

// The warning of a stray row far from the others, when the kept rows have one; empty when
// not.
std::string StrayRowWarning(const std::string& path, const EventLog& log);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_TRAFFIC_LOG_OPTIONS_H
