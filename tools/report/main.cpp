// junctra-report: turns junctra's standard output into figures per stream and per phase
// and, on request, a signal timing diagram.
// Usage: junctra-report [--scenario FILE] [--config FILE] [--svg FILE [--from T] [--to T]]
//                       [--format FORMAT] [--period SECONDS] < OUTPUT
// The scenario gives each detection the second it was due; the configuration gives the
// end of the run's last green interval, which the output does not show. Exit status
// (tools/lib/cli/exit_status.h): 0, 2 when an input cannot be read or does not belong to
// the run, 64 for a usage error, 74 when the figures or the diagram cannot be written.
#include <cerrno>
#include <fstream>
#include <iostream>
#include <memory>

#include "code/textfile.h"
#include "tools/lib/cli/command_line.h"
#include "tools/lib/drawing/timing_diagram.h"
#include "tools/lib/figures/figure_writers.h"
#include "tools/lib/figures/run_figures.h"
#include "tools/lib/input/late_replay.h"
#include "tools/lib/input/plan_reader.h"
#include "tools/lib/input/run_reader.h"
#include "tools/lib/input/scenario_reader.h"
#include "tools/lib/text/clock_time.h"
#include "tools/lib/text/diagnostics.h"

namespace junctra::tools {

namespace {

struct Options {
  const char* scenario = nullptr;
  const char* configuration = nullptr;
  const char* svg = nullptr;
  DiagramWindow window;
};

// The option's value, or null when it was not given.
const char* Given(const CLI::App& app, const char* name, const std::string& value) {
  return app.count(name) ? value.c_str() : nullptr;
}

// Reads the run's configuration as junctra does. False, with junctra's findings and the
// reason reported, when junctra does not load it.
bool LoadPlan(const char* configuration, Plan* plan) {
  Diagnostics diagnostics;
  *plan = ReadPlan(configuration, &diagnostics);
  if (!plan->rejection) return true;
  diagnostics.Print(std::cerr);
  Report(std::string(configuration) + ": junctra does not load this configuration");
  return false;
}

// The end of the run, and a note saying where it came from. False, reported, when the
// configuration is not the run's.
bool FindEnd(const Options& options, const Plan* plan, const RunLog& log, long long* end,
             std::string* note) {
  *end = log.headings.back().time;
  *note = "the end is the last heading's time: give --config for the last green's end";
  if (!plan) return true;
  std::string error;
  if (!EndFromPlan(log, *plan, end, &error)) {
    Report(std::string(options.configuration) + ": " + error);
    return false;
  }
  *note = "the last green's end from " + std::string(options.configuration);
  return true;
}

// Times the detections from the scenario. False, reported, when it cannot be read or is
// not the run's.
bool TimeFromScenario(const char* scenario, long long end, RunLog* log) {
  TextFile file(scenario);
  if (!file) {
    Report(std::string(scenario) + ": cannot open the scenario");
    return false;
  }
  std::string error;
  const std::vector<ScenarioRecord> records = ReadScenario(file.rdbuf(), log->detections.size());
  std::vector<long long> seconds;
  seconds.reserve(records.size());
  for (const ScenarioRecord& record : records) seconds.push_back(record.event.GetTime());
  if (!TimeDetections(records, end, log, &error)) {
    Report(std::string(scenario) + ": " + error);
    return false;
  }
  const std::string late = LateReplayLine(CountLateReplay(std::move(seconds)));
  if (!late.empty()) Report(std::string(scenario) + ": " + late);
  return true;
}

// Reads --from and --to as seconds, h:mm or h:mm:ss; --from must come before --to.
void AddWindowOptions(CLI::App& app, CLI::Option* svg, DiagramWindow* window) {
  static const CLI::Validator kClockTime(
      [](std::string& text) {
        long long seconds = 0;
        return ParseClockTime(text, &seconds) ? std::string()
                                              : "not seconds, h:mm or h:mm:ss: " + text;
      },
      "");
  const auto reader = [](long long* seconds) {
    return [seconds](const std::string& text) { ParseClockTime(text, seconds); };
  };
  app.add_option_function<std::string>("--from", reader(&window->from),
                                       "Draw the diagram from time T (seconds, h:mm or h:mm:ss)")
      ->type_name("T")
      ->check(kClockTime)
      ->needs(svg);
  app.add_option_function<std::string>("--to", reader(&window->to), "Draw the diagram up to time T")
      ->type_name("T")
      ->check(kClockTime)
      ->needs(svg);
  app.final_callback([window] {
    if (window->to >= 0 && window->from >= window->to) {
      throw CLI::ValidationError("--from", "the window must start before --to");
    }
  });
}

// The CLI11 check of --period's value: an empty text when it is a length of time.
std::string CheckPeriod(const std::string& text) {
  long long seconds = 0;
  if (ParseClockTime(text, &seconds) && seconds >= 1) return "";
  return "'" + text + "' is no length of time of at least 1 second";
}

// The figures in `format`, with those of every period when `period` is not empty. False,
// reported, when the run cannot be cut into such periods.
bool WriteFigures(const std::string& format, const std::string& period, const RunLog& log,
                  const RunFigures& figures, const std::string& note) {
  std::unique_ptr<PeriodCutter> periods;
  if (!period.empty()) {
    long long length = 0;
    ParseClockTime(period, &length);
    std::string error;
    if (!CheckPeriods(log, figures.end, length, &error)) {
      Report("--period " + period + ": " + error);
      return false;
    }
    periods = std::make_unique<PeriodCutter>(log, figures.end, length);
  }
  if (format == "csv") {
    WriteFiguresCsv(figures, note, periods.get(), std::cout);
  } else if (format == "json") {
    WriteFiguresJson(figures, note, periods.get(), std::cout);
  } else {
    WriteFiguresText(figures, note, periods.get(), std::cout);
  }
  return true;
}

// Writes the diagram to `path`. False after saying why the system refused it.
bool WriteDiagram(const char* path, const RunLog& log, long long end, const DiagramWindow& window) {
  errno = 0;
  std::ofstream svg(path, std::ios::binary);
  if (svg) {
    WriteTimingDiagram(log, end, window, svg);
    svg.close();
  }
  if (svg) return true;
  Report(std::string(path) + ": cannot write the diagram" + Reason(errno));
  return false;
}

}  // namespace

int Main(int argc, char** argv) {
  // The report reads and writes only through the standard streams, never through C's
  // stdio, so the streams need not keep in step with it.
  std::ios_base::sync_with_stdio(false);
  // A message must not flush the tables on its way: their loss is told, with its reason,
  // once the run's output is done.
  std::cerr.tie(nullptr);
  CLI::App app("Turns junctra's standard output into figures per stream and per phase.",
               "junctra-report");
  AddVersionFlag(app);
  std::string scenario, configuration, svg;
  app.add_option("--scenario", scenario, "The run's scenario: each detection's exact second")
      ->type_name("FILE");
  app.add_option("--config", configuration, "The run's configuration: the end of its last green")
      ->type_name("FILE");
  CLI::Option* svg_option =
      app.add_option("--svg", svg, "Also write the signal timing diagram to FILE")
          ->type_name("FILE");
  Options options;
  AddWindowOptions(app, svg_option, &options.window);
  std::string format = "text", period;
  app.add_option("--format", format, "The figures as text (the default), csv or json")
      ->type_name("FORMAT")
      ->check(CLI::IsMember({"text", "csv", "json"}));
  app.add_option("--period", period, "Also the stream table of every period of SECONDS")
      ->type_name("SECONDS")
      ->check(CLI::Validator(CheckPeriod, ""));
  int status = kSuccess;
  if (!ParseCommandLine(app, argc, argv, &status)) return status;
  options.scenario = Given(app, "--scenario", scenario);
  options.configuration = Given(app, "--config", configuration);
  options.svg = Given(app, "--svg", svg);

  Plan plan;
  const Plan* run_plan = options.configuration ? &plan : nullptr;
  if (run_plan && !LoadPlan(options.configuration, &plan)) return kBadInput;
  RunLog log;
  std::string error;
  if (!ReadRunLog(std::cin, run_plan, &log, &error)) {
    return Fail(kBadInput, "standard input: " + error);
  }
  long long end = 0;
  std::string note;
  if (!FindEnd(options, run_plan, log, &end, &note)) return kBadInput;
  if (options.scenario && !TimeFromScenario(options.scenario, end, &log)) return kBadInput;
  if (options.svg && !FitDiagramWindow(log, end, &options.window, &error)) {
    return Fail(kBadInput, error);
  }

  const RunFigures figures = ComputeFigures(log, end, run_plan);
  if (!WriteFigures(format, period, log, figures, note)) return kBadInput;
  // The figures reach standard output first; a diagram that cannot be written then
  // loses nothing of them, and both losses are told.
  const bool drawn = !options.svg || WriteDiagram(options.svg, log, end, options.window);
  return FinishOutput(drawn ? kSuccess : kOutputLost);
}

}  // namespace junctra::tools

int main(int argc, char** argv) { return junctra::tools::Main(argc, argv); }
