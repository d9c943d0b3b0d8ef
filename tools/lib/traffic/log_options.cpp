/*
 * Defines the command-line options for a controller's log and carries them through to a finished
 * run and its report. AddLogOptions binds the options to a LogOptions, and after parsing
 * ResolveLogOptions turns their texts into the query that the readers use. ReadLogAndMap then
 * reads the detector map before the log, because the mapped channels decide which rows are kept.
 * ReadControllerLog builds the run on top of that, and ReportControllerLog prints the summaries
 * and warnings.
 */
#include "tools/lib/traffic/log_options.h"

#include <iostream>
#include <unordered_set>

#include "tools/lib/cli/exit_status.h"
#include "tools/lib/cli/number_option.h"
#include "tools/lib/input/plan_streams.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/lib/traffic/log_scenario.h"
#include "tools/lib/traffic/log_timestamp.h"
#include "tools/lib/traffic/logged_run.h"

namespace junctra::tools {

// CLI11 writes into `options` while parsing, so it must outlive the app's parse. `log_option` is
// the caller's name for the log and is repeated in the help texts. Returns the log's option, so
// that the caller can set further conditions on it.
CLI::Option* AddLogOptions(CLI::App& app, const char* log_option, LogOptions* options,
                           bool window) {
  const std::string with = std::string("With ") + log_option + ": ";
  CLI::Option* log = app.add_option(log_option, options->log,
                                    "A controller's event log: a CSV file with a column each for "
                                    "the time, the event code, its parameter and optionally the "
                                    "signal")
                         ->type_name("LOG");
  CLI::Option* detectors =
      app.add_option("--detectors", options->detectors,
                     with +
                         "the streams each detector channel feeds, a CSV file with the columns "
                         "channel and stream, or a detector configuration "
                         "[DeviceId,]Phase,Parameter,Function")
          ->type_name("MAP");
  // Collected so that each can be tied to the log below. --functions takes one argument per use,
  // split at commas; without that limit its list would also swallow the arguments that follow it.
  std::vector<CLI::Option*> needing_log = {
      app.add_option("--phases", options->map.phases,
                     with + "a CSV file with the columns phase and stream (default: the stream "
                            "of phase N is 'Phase N')")
          ->type_name("FILE"),
      app.add_option("--functions", options->map.functions,
                     with + "the detector functions of a detector configuration that count, "
                            "separated by commas (default: every function)")
          ->delimiter(',')
          ->allow_extra_args(false),
      app.add_option("--signal", options->query.signal,
                     with + "keep this signal's rows (and this device's detectors)"),
      AddWholeNumberListOption(
          app, "--codes", &options->codes, 0, 255,
          with + "the event codes that count as a vehicle (default: 82, detector on)"),
      app.add_option("--epoch", options->epoch,
                     with + "the log's times are seconds or milliseconds since 1970 (UTC)")
          ->check(CLI::IsMember({"seconds", "milliseconds"})),
      app.add_flag("--once-per-second", options->once_per_second,
                   with + "at most one detection per stream and second"),
  };
  // --from and --to exist only for callers that ask for a window.
  if (window) {
    needing_log.push_back(
        app.add_option("--from", options->from,
                       with + "the start, second 0 (default: the second of the first row kept)"));
    needing_log.push_back(
        app.add_option("--to", options->to,
                       with + "rows after it are skipped; a date alone means the end of that day"));
  }
  // Indexed by LogColumn, like the query's column_names, so the order must follow that enum.
  const char* kColumns[kLogColumns][2] = {{"--signal-column", "the signal"},
                                          {"--time-column", "the time"},
                                          {"--code-column", "the event code"},
                                          {"--parameter-column", "the event's parameter"}};
  for (int role = 0; role < kLogColumns; ++role) {
    needing_log.push_back(app.add_option(kColumns[role][0], options->query.column_names[role],
                                         with + "the log's column of " + kColumns[role][1]));
  }
  // The log and the detectors need each other: giving either one alone is a usage error. The other
  // options need only the log, which brings in the detectors.
  log->needs(detectors);
  detectors->needs(log);
  for (CLI::Option* option : needing_log) option->needs(log);
  return log;
}

namespace {

// The window's ends as ParseWindowEnd reads them; false after reporting a usage error.
bool ReadWindow(const CLI::App& app, LogOptions* options) {
  EventLogQuery& query = options->query;
  // One entry per end of the window, with the text to read and the places in the query to fill.
  // `text` is a reference into `options`, so nothing is copied.
  const struct {
    const char* option;
    const std::string& text;
    bool* given;
    long long* time;
  } kEnds[] = {{"--from", options->from, &query.from_given, &query.from},
               {"--to", options->to, &query.to_given, &query.to}};
  for (const auto& end : kEnds) {
    // An end not given keeps its `given` flag false, and its time is then ignored.
    if (app.count(end.option) == 0) continue;
    // The third argument is true for --to alone: there a date without a time means the end of that
    // day, while for --from it does not. The query's epoch must be set by now, as it governs how
    // the text is read.
    if (!ParseWindowEnd(end.text, query.epoch, end.time == &query.to, end.time)) {
      UsageFailure(std::string(end.option) + ": " + QuotedPrefix(end.text) + " is no timestamp (" +
                   TimestampForms(query.epoch) + ", or a date alone)");
      return false;
    }
    *end.given = true;
  }
  // Equal ends are allowed, since the window includes both and may be a single instant.
  if (query.from_given && query.to_given && query.from > query.to) {
    UsageFailure("--from (" + options->from + ") is after --to (" + options->to + ")");
    return false;
  }
  return true;
}

}  // namespace

// Call it after the command line is parsed and before anything is read. False means that a usage
// error has been reported. `phases_read` says that the run also takes the phases' events from the
// log, which restricts the codes a vehicle may have.
bool ResolveLogOptions(const CLI::App& app, bool phases_read, LogOptions* options) {
  EventLogQuery& query = options->query;
  // Comes before ReadWindow, which reads --from and --to in this unit.
  query.epoch = options->epoch == "seconds"        ? EpochUnit::kSeconds
                : options->epoch == "milliseconds" ? EpochUnit::kMilliseconds
                                                   : EpochUnit::kNone;
  if (!ReadWindow(app, options)) return false;
  query.signal_given = app.count("--signal") > 0;
  // The one --signal selects both the log's rows and the configuration's device, so the two cannot
  // differ.
  options->map.signal_given = query.signal_given;
  options->map.signal = query.signal;
  if (!phases_read) return true;
  // The phase list also names the streams of the controller's phases.
  options->map.phases_elsewhere = true;
  const std::bitset<256> phase_codes = PhaseEventCodes();
  for (long long code : options->codes) {
    // With phases read, such a code would count as a vehicle and as a phase event at once. The
    // index is in range because --codes accepts only 0 to 255.
    if (!phase_codes[static_cast<std::size_t>(code)]) continue;
    UsageFailure("--codes " + std::to_string(code) +
                 ": codes 1, 7, 8, 9, 10 and 11 are the phases' events, not a vehicle's");
    return false;
  }
  return true;
}

// A code given twice sets the same bit, so repeats on the command line have no effect.
std::bitset<256> VehicleCodes(const LogOptions& options) {
  std::bitset<256> codes;
  for (long long code : options.codes) codes.set(static_cast<std::size_t>(code));
  return codes;
}

namespace {

// The streams the map's channels feed, each with the line that names it.
std::vector<NamedStream> ChannelStreams(const DetectorMap& map) {
  // One entry per row of the map and not per stream: a stream fed by two channels appears twice,
  // so that an error can point at the line concerned.
  std::vector<NamedStream> names;
  for (const DetectorChannel& entry : map.channels) names.push_back({entry.stream, entry.line});
  return names;
}

// The file that names the map's streams: a detector configuration takes them from the
// phase list when one is given.
const std::string& NamedIn(const LogOptions& options, const DetectorMap& map) {
  // The entries' line numbers belong to this file, so the two must go together in messages. A
  // channel map names its own streams even when a phase list is given for other uses.
  return map.is_configuration && !options.map.phases.empty() ? options.map.phases
                                                             : options.detectors;
}

}  // namespace

// `also_codes` are kept besides the vehicle codes, whatever their parameter. An empty `config`
// skips the check of the stream names against a plan, for callers that have none or check it
// themselves.
bool ReadLogAndMap(LogOptions* options, const std::string& config,
                   const std::bitset<256>& also_codes, DetectorMap* map, EventLog* log,
                   std::string* error) {
  if (!ReadDetectorMap(options->detectors, options->map, map, error)) return false;
  // Done before the log is read, so that a wrong stream name is reported without going through a
  // log that may be long.
  if (!config.empty() &&
      !CheckPlanStreams(config, NamedIn(*options, *map), ChannelStreams(*map), error)) {
    return false;
  }
  const std::unordered_set<std::uint32_t> channels = MappedChannels(*map);
  EventLogQuery& query = options->query;
  // Only vehicle codes are held to the mapped channels. With code 82 for vehicles and code 1 in
  // `also_codes`, and channel 5 unmapped, a row of code 82 with parameter 5 is counted as
  // unmapped, but a row of code 1 with parameter 5 is kept.
  query.filtered_codes = VehicleCodes(*options);
  query.codes = query.filtered_codes | also_codes;
  query.parameters = &channels;
  const bool read = ReadEventLog(options->log, query, log, error);
  // The query outlives `channels`, which is local, so the pointer is cleared on success and
  // failure alike; otherwise it would dangle in `options`.
  query.parameters = nullptr;
  return read;
}

// Leaves `streams` for the caller to set. `to` means something only when `to_given` is true.
LoggedRunRequest LoggedRunRequestOf(const LogOptions& options) {
  LoggedRunRequest request;
  request.vehicle_codes = VehicleCodes(options);
  request.once_per_second = options.once_per_second;
  request.phases = options.map.phases;
  request.to_given = options.query.to_given;
  request.to = options.query.to;
  return request;
}

// Reads map and log, checks the streams against `plan` and builds the run, stopping at the first
// failure. A null `plan` skips the check. `options` is not const because reading fills in the
// query's codes.
bool ReadControllerLog(LogOptions* options, const Plan* plan, const std::string& plan_name,
                       const std::vector<std::string>* streams, ControllerLog* read,
                       std::string* error) {
  // The empty name turns off the check by file, as the plan here is already in memory and is
  // checked next.
  if (!ReadLogAndMap(options, "", PhaseEventCodes(), &read->map, &read->log, error)) return false;
  if (plan && !CheckPlanStreams(*plan, plan_name, NamedIn(*options, read->map),
                                ChannelStreams(read->map), error)) {
    return false;
  }
  LoggedRunRequest request = LoggedRunRequestOf(*options);
  request.streams = streams;
  return BuildLoggedRun(options->log, read->log, read->map, request, &read->run, error);
}

// Returns true when a warning was written, so that the caller can act on it. Summaries go through
// Report and warnings to standard error. `also` is one more line for the summary, left out when
// empty.
bool ReportControllerLog(const LogOptions& options, const ControllerLog& read,
                         const std::string& also) {
  const bool signal_given = options.query.signal_given;
  const std::string detectors = DetectorSummaryLine(options.detectors, read.map, signal_given);
  // A channel map has no summary of its own, so its text is empty and no blank line is printed.
  if (!detectors.empty()) Report(detectors);
  Report(LoggedRunSummaryLine(options.log, read.log.counts, read.run, signal_given));
  if (!also.empty()) Report(also);
  for (const std::string& warning : read.run.warnings) std::cerr << warning << '\n';
  const std::string stray = StrayRowWarning(options.log, read.log);
  if (!stray.empty()) std::cerr << stray << '\n';
  return !read.run.warnings.empty() || !stray.empty();
}

// Empty when no gap stands out, which callers take as no warning. The two lines it names are
// neighbours in time, not in the file, so in a log out of order the second may be the smaller
// number.
std::string StrayRowWarning(const std::string& path, const EventLog& log) {
  LogGap gap;
  if (!FindStrayGap(log, &gap)) return std::string();
  return path + ": warning: the kept rows span " + std::to_string(gap.span_seconds) + " s, and " +
         std::to_string(gap.seconds) + " s of it pass without a row, between line " +
         std::to_string(gap.before_line) + " and line " + std::to_string(gap.after_line) +
         ": is a timestamp wrong? --from and --to limit the window";
}

}  // namespace junctra::tools
