// junctra-scenario: writes a junctra scenario on standard output, either drawn from
// traffic counts (a demand CSV file) or replayed from a controller's detector event log.
// Exit status (tools/lib/cli/exit_status.h): 0 when the scenario was written, 1 when it was
// written with a warning, 2 for a bad input file, 64 for a usage error, 74 when the
// scenario cannot be written. SIGPIPE keeps its default action, as in junctra.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <unordered_set>

#include "tools/lib/cli/command_line.h"
#include "tools/lib/cli/number_option.h"
#include "tools/lib/input/late_replay.h"
#include "tools/lib/input/plan_streams.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/lib/traffic/arrivals.h"
#include "tools/lib/traffic/demand.h"
#include "tools/lib/traffic/detector_map.h"
#include "tools/lib/traffic/event_log.h"
#include "tools/lib/traffic/log_scenario.h"

namespace junctra::tools {

namespace {

struct DemandSettings {
  std::string demand;
  std::string config;
  std::string arrivals = "poisson";
  ArrivalOptions options;
};

struct EventSettings {
  std::string events;
  std::string from;
  std::string to;
  std::string epoch;
  std::vector<long long> codes = {82};
  bool once_per_second = false;
  DetectorMapOptions map;
  EventLogQuery query;
};

// A bad input file: its findings, and whatever standard output still holds, which is
// nothing of the scenario, since that is written only once every row is read.
int BadInput(const std::string& findings) {
  return FinishOutput(FailWithFindings(kBadInput, findings));
}

// The seed and options, so that a scenario made at a terminal can be made again.
void ShowSettings(const DemandSettings& settings) {
  if (!isatty(STDERR_FILENO)) return;
  std::ostringstream line;
  line << "seed " << settings.options.seed << ", " << settings.arrivals
       << " arrivals, minimum headway " << settings.options.min_headway << " s";
  Report(line.str());
}

// How late junctra will replay the scenario, when any record will be late.
void ReportLateReplay(const LateReplay& late) {
  const std::string line = LateReplayLine(late);
  if (!line.empty()) Report(line);
}

int RunDemand(DemandSettings& settings) {
  settings.options.uniform = settings.arrivals == "uniform";
  std::vector<DemandRow> rows;
  std::string error;
  if (!ReadDemand(settings.demand, &rows, &error)) return BadInput(error);
  if (!settings.config.empty()) {
    std::vector<NamedStream> names;
    for (const DemandRow& row : rows) names.push_back({row.stream, row.line});
    if (!CheckPlanStreams(settings.config, settings.demand, names, &error)) return BadInput(error);
  }
  if (!CheckHeadway(settings.demand, rows, settings.options, &error)) return BadInput(error);
  ShowSettings(settings);
  // A failed write ends the drawing there: FinishOutput then tells why.
  LateReplay late;
  WriteScenario(rows, settings.options, std::cout, &late);
  const int status = FinishOutput(kSuccess);
  if (status != kOutputLost) ReportLateReplay(late);
  return status;
}

// The window's ends as ParseWindowEnd reads them; false after reporting a usage error.
bool ReadWindow(const CLI::App& app, EventSettings& settings) {
  EventLogQuery& query = settings.query;
  const struct {
    const char* option;
    const std::string& text;
    bool* given;
    long long* time;
  } kEnds[] = {{"--from", settings.from, &query.from_given, &query.from},
               {"--to", settings.to, &query.to_given, &query.to}};
  for (const auto& end : kEnds) {
    if (app.count(end.option) == 0) continue;
    if (!ParseWindowEnd(end.text, query.epoch, end.time == &query.to, end.time)) {
      UsageFailure(std::string(end.option) + ": " + QuotedPrefix(end.text) + " is no timestamp (" +
                   TimestampForms(query.epoch) + ", or a date alone)");
      return false;
    }
    *end.given = true;
  }
  if (query.from_given && query.to_given && query.from > query.to) {
    UsageFailure("--from (" + settings.from + ") is after --to (" + settings.to + ")");
    return false;
  }
  return true;
}

// Reads the detector map, checked against the plan when one is given.
bool ReadMap(EventSettings& settings, const std::string& map_path, const std::string& config,
             DetectorMap* map, std::string* error) {
  if (!ReadDetectorMap(map_path, settings.map, map, error)) return false;
  if (config.empty()) return true;
  std::vector<NamedStream> names;
  for (const DetectorChannel& entry : map->channels) names.push_back({entry.stream, entry.line});
  const std::string& named_in =
      map->is_configuration && !settings.map.phases.empty() ? settings.map.phases : map_path;
  return CheckPlanStreams(config, named_in, names, error);
}

int RunEvents(const CLI::App& app, EventSettings& settings, const std::string& map_path,
              const std::string& config) {
  EventLogQuery& query = settings.query;
  query.epoch = settings.epoch == "seconds"        ? EpochUnit::kSeconds
                : settings.epoch == "milliseconds" ? EpochUnit::kMilliseconds
                                                   : EpochUnit::kNone;
  if (!ReadWindow(app, settings)) return kUsage;
  query.signal_given = app.count("--signal") > 0;
  settings.map.signal_given = query.signal_given;
  settings.map.signal = query.signal;
  DetectorMap map;
  std::string error;
  if (!ReadMap(settings, map_path, config, &map, &error)) return BadInput(error);
  const std::unordered_set<std::uint32_t> channels = MappedChannels(map);
  for (long long code : settings.codes) query.codes.set(static_cast<std::size_t>(code));
  query.parameters = &channels;
  query.filtered_codes = query.codes;
  EventLog log;
  if (!ReadEventLog(settings.events, query, &log, &error)) return BadInput(error);
  LogScenarioSummary summary;
  bool written = false;
  if (!WriteLogScenario(settings.events, &log, map, settings.once_per_second, std::cout, &summary,
                        &written, &error))
    return BadInput(error);
  const int status = FinishOutput(kSuccess);
  // After a lost output, what was kept is not what the scenario holds: no summary then.
  if (status == kOutputLost) return status;
  const std::string detectors = DetectorSummaryLine(map_path, map, query.signal_given);
  if (!detectors.empty()) Report(detectors);
  Report(SummaryLine(settings.events, log.counts, summary, query.signal_given));
  ReportLateReplay(summary.late);
  LogGap gap;
  if (!FindStrayGap(log, &gap)) return status;
  return FailWithFindings(
      kWarnings,
      settings.events + ": warning: the kept rows span " + std::to_string(gap.span_seconds) +
          " s, and " + std::to_string(gap.seconds) + " s of it pass without a row, between line " +
          std::to_string(gap.before_line) + " and line " + std::to_string(gap.after_line) +
          ": is a timestamp wrong? --from and --to limit the window");
}

void AddDemandOptions(CLI::App& app, DemandSettings* demand) {
  app.add_option("DEMAND", demand->demand,
                 "Counts per stream and period: a CSV file with the columns stream, from, to "
                 "and vehicles or veh_per_hour");
  app.add_option("--config", demand->config,
                 "An intersection configuration: every stream named must be one of its");
  AddWholeNumberOption(app, "--seed", &demand->options.seed, std::uint64_t{0}, UINT64_MAX,
                       "The random seed (default: 1)");
  app.add_option("--arrivals", demand->arrivals, "poisson (the default) or uniform")
      ->check(CLI::IsMember({"poisson", "uniform"}));
  AddDecimalOption(app, "--min-headway", &demand->options.min_headway, 0, HUGE_VAL,
                   "The least time between two vehicles of one stream, in seconds (default: 0)");
}

// The options of a detector log, which exclude a demand file and its drawing options.
void AddEventOptions(CLI::App& app, EventSettings* events, std::string* map) {
  CLI::Option* log = app.add_option("--events", events->events,
                                    "A controller's event log: a CSV file with a column each for "
                                    "the time, the event code, its parameter and optionally the "
                                    "signal");
  CLI::Option* detectors =
      app.add_option("--detectors", *map,
                     "With --events: the streams each detector channel feeds, a CSV file with "
                     "the columns channel and stream, or a detector configuration "
                     "[DeviceId,]Phase,Parameter,Function");
  std::vector<CLI::Option*> needing_log = {
      app.add_option("--phases", events->map.phases,
                     "With a detector configuration: a CSV file with the columns phase and "
                     "stream (default: the stream of phase N is 'Phase N')"),
      app.add_option("--functions", events->map.functions,
                     "With a detector configuration: the detector functions that count, "
                     "separated by commas (default: every function)")
          ->delimiter(','),
      app.add_option("--signal", events->query.signal,
                     "With --events: keep this signal's rows (and this device's detectors)"),
      app.add_option("--from", events->from,
                     "With --events: the start, second 0 of the scenario (default: the second "
                     "of the first row kept)"),
      app.add_option("--to", events->to,
                     "With --events: rows after it are skipped; a date alone means the end of "
                     "that day"),
      AddWholeNumberListOption(
          app, "--codes", &events->codes, 0, 255,
          "With --events: the event codes that count as a vehicle (default: 82, detector on)"),
      app.add_option("--epoch", events->epoch,
                     "With --events: the log's times are seconds or milliseconds since 1970 "
                     "(UTC)")
          ->check(CLI::IsMember({"seconds", "milliseconds"})),
      app.add_flag("--once-per-second", events->once_per_second,
                   "With --events: at most one record per stream and second"),
  };
  const char* kColumns[kLogColumns][2] = {{"--signal-column", "the signal"},
                                          {"--time-column", "the time"},
                                          {"--code-column", "the event code"},
                                          {"--parameter-column", "the event's parameter"}};
  for (int role = 0; role < kLogColumns; ++role) {
    needing_log.push_back(
        app.add_option(kColumns[role][0], events->query.column_names[role],
                       std::string("With --events: the log's column of ") + kColumns[role][1]));
  }
  log->needs(detectors);
  detectors->needs(log);
  for (CLI::Option* option : needing_log) option->needs(log);
  for (const char* demand_only : {"DEMAND", "--seed", "--arrivals", "--min-headway"})
    app.get_option(demand_only)->excludes(log);
}

}  // namespace

int Main(int argc, char** argv) {
  CLI::App app(
      "Writes a junctra scenario on standard output, drawn from the traffic counts in DEMAND, "
      "or replayed from a controller's detector event log with --events and --detectors.",
      "junctra-scenario");
  AddVersionFlag(app);
  DemandSettings demand;
  EventSettings events;
  std::string map;
  AddDemandOptions(app, &demand);
  AddEventOptions(app, &events, &map);
  int status = kSuccess;
  if (!ParseCommandLine(app, argc, argv, &status)) return status;
  if (app.count("--events")) return RunEvents(app, events, map, demand.config);
  if (app.count("DEMAND") == 0) return UsageFailure("give DEMAND, or --events and --detectors");
  return RunDemand(demand);
}

}  // namespace junctra::tools

int main(int argc, char** argv) { return junctra::tools::Main(argc, argv); }
