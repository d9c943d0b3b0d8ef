// junctra-scenario: writes a junctra scenario on standard output, either drawn from
// traffic counts (a demand CSV file) or replayed from a controller's detector event log.
// Exit status 0 when the scenario was written, 2 for a bad input file, 64 for a usage
// error, 74 when the scenario cannot be written.
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <iostream>

#include "tools/demand.h"
#include "tools/planname.h"
#include "tools/toolcli.h"

namespace {

constexpr int kInputStatus = 2;

struct DemandSettings {
  std::string demand;
  std::string config;
  std::string arrivals = "poisson";
  ArrivalOptions options;
};

// A finite number of seconds, 0 or more.
const CLI::Validator kSeconds(
    [](std::string& text) {
      double value = -1;
      const char* end = text.data() + text.size();
      const auto read = std::from_chars(text.data(), end, value, std::chars_format::fixed);
      if (read.ec == std::errc() && read.ptr == end && std::isfinite(value) && value >= 0)
        return std::string();
      return "'" + text + "' is no number of seconds, 0 or more";
    },
    "SECONDS");

int Fail(const CLI::App& app, const std::string& error) {
  std::cerr << error << '\n';
  return FinishOutput(app, kInputStatus);
}

// The seed and options, so that a scenario made at a terminal can be made again.
void ShowSettings(const CLI::App& app, const DemandSettings& settings) {
  if (!isatty(STDERR_FILENO)) return;
  std::cerr << app.get_name() << ": seed " << settings.options.seed << ", " << settings.arrivals
            << " arrivals, minimum headway " << settings.options.min_headway << " s\n";
}

int RunDemand(const CLI::App& app, DemandSettings& settings) {
  settings.options.uniform = settings.arrivals == "uniform";
  std::vector<DemandRow> rows;
  std::string error;
  if (!ReadDemand(settings.demand, &rows, &error)) return Fail(app, error);
  if (!settings.config.empty()) {
    std::vector<NamedStream> names;
    for (const DemandRow& row : rows) names.push_back({row.stream, row.line});
    if (!CheckPlanStreams(settings.config, settings.demand, names, &error)) return Fail(app, error);
  }
  if (!CheckHeadway(settings.demand, rows, settings.options, &error)) return Fail(app, error);
  ShowSettings(app, settings);
  WriteScenario(rows, settings.options, std::cout);
  return FinishOutput(app, 0);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app(
      "Writes a junctra scenario on standard output, drawn from the traffic counts in DEMAND.",
      "junctra-scenario");
  AddVersionFlag(app);
  DemandSettings demand;
  app.add_option("DEMAND", demand.demand,
                 "Counts per stream and period: a CSV file with the columns stream, from, to "
                 "and vehicles or veh_per_hour")
      ->required();
  app.add_option("--config", demand.config,
                 "An intersection configuration: every stream named must be one of its");
  app.add_option("--seed", demand.options.seed, "The random seed (default: 1)");
  app.add_option("--arrivals", demand.arrivals, "poisson (the default) or uniform")
      ->check(CLI::IsMember({"poisson", "uniform"}));
  app.add_option("--min-headway", demand.options.min_headway,
                 "The least time between two vehicles of one stream, in seconds (default: 0)")
      ->check(kSeconds);
  const int status = ParseCommandLine(app, argc, argv);
  if (status >= 0) return status;
  return RunDemand(app, demand);
}
