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
#include "tools/lib/traffic/log_options.h"
#include "tools/lib/traffic/log_scenario.h"

namespace junctra::tools {

namespace {

struct DemandSettings {
  std::string demand;
  std::string config;
  std::string arrivals = "poisson";
  ArrivalOptions options;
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

int RunEvents(const CLI::App& app, LogOptions& settings, const std::string& config) {
  if (!ResolveLogOptions(app, false, &settings)) return kUsage;
  DetectorMap map;
  EventLog log;
  std::string error;
  if (!ReadLogAndMap(&settings, config, std::bitset<256>(), &map, &log, &error)) {
    return BadInput(error);
  }
  LogScenarioSummary summary;
  bool written = false;
  if (!WriteLogScenario(settings.log, &log, map, settings.once_per_second, std::cout, &summary,
                        &written, &error))
    return BadInput(error);
  const int status = FinishOutput(kSuccess);
  // After a lost output, what was kept is not what the scenario holds: no summary then.
  if (status == kOutputLost) return status;
  const std::string detectors =
      DetectorSummaryLine(settings.detectors, map, settings.query.signal_given);
  if (!detectors.empty()) Report(detectors);
  Report(SummaryLine(settings.log, log.counts, summary, settings.query.signal_given));
  ReportLateReplay(summary.late);
  const std::string stray = StrayRowWarning(settings.log, log);
  if (stray.empty()) return status;
  return FailWithFindings(kWarnings, stray);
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
void AddEventOptions(CLI::App& app, LogOptions* events) {
  CLI::Option* log = AddLogOptions(app, "--events", events);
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
  LogOptions events;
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
