// junctra-scenario: writes a junctra scenario on standard output, either drawn from
// traffic counts (a demand CSV file) or replayed from a controller's detector event log.
// Exit status (tools/lib/cli/exit_status.h): 0 when the scenario was written, 2 for a bad
// input file, 64 for a usage error, 74 when the scenario cannot be written.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <sstream>

#include "tools/lib/cli/command_line.h"
#include "tools/lib/cli/number_option.h"
#include "tools/lib/input/plan_streams.h"
#include "tools/lib/traffic/arrivals.h"
#include "tools/lib/traffic/demand.h"
#include "tools/lib/traffic/event_log.h"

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
  std::string detectors;
  std::string from;
  std::string to;
  EventLogOptions options;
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
  WriteScenario(rows, settings.options, std::cout);
  return FinishOutput(kSuccess);
}

// The window's ends as ParseLogTimestamp reads them; false after reporting a usage error.
bool ReadWindow(const CLI::App& app, EventSettings& settings) {
  const struct {
    const char* option;
    const std::string& text;
    bool* given;
    long long* time;
  } kEnds[] = {{"--from", settings.from, &settings.options.from_given, &settings.options.from},
               {"--to", settings.to, &settings.options.to_given, &settings.options.to}};
  for (const auto& end : kEnds) {
    if (app.count(end.option) == 0) continue;
    if (!ParseLogTimestamp(end.text, true, end.time)) {
      UsageFailure(std::string(end.option) + ": '" + end.text +
                   "' is no timestamp (YYYY-MM-DD, or YYYY-MM-DD HH:MM:SS with an optional "
                   "fraction)");
      return false;
    }
    *end.given = true;
  }
  return true;
}

int RunEvents(const CLI::App& app, EventSettings& settings, const std::string& config) {
  if (!ReadWindow(app, settings)) return kUsage;
  settings.options.signal_given = app.count("--signal") > 0;
  std::vector<DetectorChannel> map;
  std::string error;
  if (!ReadDetectorMap(settings.detectors, &map, &error)) return BadInput(error);
  if (!config.empty()) {
    std::vector<NamedStream> names;
    for (const DetectorChannel& entry : map) names.push_back({entry.stream, entry.line});
    if (!CheckPlanStreams(config, settings.detectors, names, &error)) return BadInput(error);
  }
  EventLogSummary summary;
  if (!ConvertEventLog(settings.events, map, settings.options, std::cout, &summary, &error))
    return BadInput(error);
  const int status = FinishOutput(kSuccess);
  Report(SummaryLine(settings.events, summary, settings.options.signal_given));
  return status;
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
void AddEventOptions(CLI::App& app, EventSettings* events) {
  CLI::Option* log = app.add_option("--events", events->events,
                                    "A detector event log: a CSV file with the columns "
                                    "Timestamp, EventCode, EventParam and optionally SignalID");
  CLI::Option* map = app.add_option("--detectors", events->detectors,
                                    "With --events: a CSV file with the columns channel and "
                                    "stream, the streams each detector channel feeds");
  CLI::Option* signal =
      app.add_option("--signal", events->options.signal, "With --events: keep this signal's rows");
  CLI::Option* from = app.add_option("--from", events->from,
                                     "With --events: the start, second 0 of the scenario "
                                     "(default: the midnight that starts the log's first day)");
  CLI::Option* to = app.add_option("--to", events->to, "With --events: rows after it are skipped");
  CLI::Option* codes = AddWholeNumberListOption(
      app, "--codes", &events->options.codes, 0, 255,
      "With --events: the event codes that count as a vehicle (default: 82, detector on)");
  log->needs(map);
  map->needs(log);
  for (CLI::Option* option : {signal, from, to, codes}) option->needs(log);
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
  AddDemandOptions(app, &demand);
  AddEventOptions(app, &events);
  int status = kSuccess;
  if (!ParseCommandLine(app, argc, argv, &status)) return status;
  if (app.count("--events")) return RunEvents(app, events, demand.config);
  if (app.count("DEMAND") == 0) return UsageFailure("give DEMAND, or --events and --detectors");
  return RunDemand(demand);
}

}  // namespace junctra::tools

int main(int argc, char** argv) { return junctra::tools::Main(argc, argv); }
