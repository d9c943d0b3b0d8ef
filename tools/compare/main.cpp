// junctra-compare: runs junctra on several plans with the same traffic and prints their
// figures side by side, the differences from the first plan beside them.
// Usage: junctra-compare [--scenario FILE | --demand FILE [--seeds N] [--seed-from K]]
//          [--green|--amber 'PHASE=FROM:TO:STEP']... [--format text|csv|json] [--svg FILE]
//          [--jobs N] PLAN PLAN...
// Exit status (tools/lib/cli/exit_status.h): 0; 2 when a plan, the scenario or the demand
// cannot be read or the plans' streams differ; 3 when junctra rejected a plan at some
// point or a run could not be made (the other plans are still compared); 64 for a usage
// error; 74 when the table or the chart cannot be written; 128 + the signal when
// interrupted.
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <thread>

#include "code/textfile.h"
#include "tools/compare/comparison.h"
#include "tools/compare/comparison_writers.h"
#include "tools/compare/run_pool.h"
#include "tools/compare/sweep.h"
#include "tools/compare/sweep_chart.h"
#include "tools/lib/cli/command_line.h"
#include "tools/lib/cli/number_option.h"
#include "tools/lib/figures/run_figures.h"
#include "tools/lib/input/plan_reader.h"
#include "tools/lib/input/scenario_reader.h"
#include "tools/lib/text/csv_writer.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/lib/traffic/arrivals.h"
#include "tools/lib/traffic/demand.h"

namespace junctra::tools {

namespace {

const char kProgram[] = "junctra-compare";

struct Options {
  std::vector<std::string> plans;
  std::string scenario;
  std::string format = "text";
  std::vector<std::string> greens;
  std::vector<std::string> ambers;
  unsigned int jobs = 0;
  std::string svg;
  std::string demand;
  unsigned int seeds = 1;
  std::uint64_t seed_from = 1;
};

// A plan as given, its file and its bytes, and what junctra makes of them.
struct PlanFile {
  std::string name;
  std::string path;
  bool read = false;  // its bytes could be read
  std::string text;
  Plan plan;
};

// One scenario the plans run on: its bytes, and the text junctra reads from them (without
// the carriage returns before line feeds). Each run reads the records from the text on
// its own, in its own thread: the records hold junctra's names, whose sharing is not
// safe between threads. A drawn scenario is held once: it has no byte that junctra's
// text reading drops or stops at, so its text is its bytes.
struct Scenario {
  std::string bytes;
  std::string text;
  bool text_is_bytes = false;

  const std::string& Text() const { return text_is_bytes ? bytes : text; }
};

bool ReadBytes(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  *text = bytes.str();
  return !in.bad();
}

PlanFile LoadPlan(const std::string& name) {
  PlanFile file;
  file.name = name;
  file.path = std::filesystem::is_directory(name)
                  ? (std::filesystem::path(name) / "mainmapl.ixc").string()
                  : name;
  file.read = !std::filesystem::is_directory(file.path) && ReadBytes(file.path, &file.text);
  Diagnostics ignored;  // junctra's own message tells why it rejects a plan
  if (file.read) file.plan = ReadPlan(file.path, &ignored);
  return file;
}

// The scenario given, or the first plan's: "scenario.txt" in the directory the plan is or
// the plan file is in. A default scenario that does not exist is an empty one, as it is
// for junctra; one given that cannot be read is an error.
bool LoadScenario(const Options& options, Scenario* scenario, std::string* label) {
  std::string path = options.scenario;
  const bool given = !path.empty();
  if (!given) {
    const std::string& first = options.plans.front();
    const std::filesystem::path directory = std::filesystem::is_directory(first)
                                                ? std::filesystem::path(first)
                                                : std::filesystem::path(first).parent_path();
    path = (directory / "scenario.txt").lexically_normal().string();
  }
  *label = path;
  if (!std::filesystem::exists(path) && !given) {
    *label += " (none: no detections)";
    return true;
  }
  TextFile file(path.c_str());
  if (!file || !ReadBytes(path, &scenario->bytes)) {
    Report(path + ": cannot open the scenario");
    return false;
  }
  scenario->text.assign(std::istreambuf_iterator<char>(file.rdbuf()),
                        std::istreambuf_iterator<char>());
  return true;
}

// The scenarios junctra-scenario draws from the demand file with each seed, from
// --seed-from on.
bool DrawScenarios(const Options& options, std::vector<Scenario>* scenarios, std::string* label) {
  std::vector<DemandRow> rows;
  std::string error;
  if (!ReadDemand(options.demand, &rows, &error)) {
    std::cerr << error << '\n';
    return false;
  }
  ArrivalOptions arrivals;
  if (!CheckHeadway(options.demand, rows, arrivals, &error)) {
    std::cerr << error << '\n';
    return false;
  }
  scenarios->clear();
  for (unsigned int replication = 0; replication < options.seeds; ++replication) {
    arrivals.seed = options.seed_from + replication;
    std::ostringstream text;
    WriteScenario(rows, arrivals, text);
    Scenario drawn;
    drawn.bytes = text.str();
    drawn.text_is_bytes = true;
    scenarios->push_back(std::move(drawn));
  }
  const std::uint64_t last = options.seed_from + options.seeds - 1;
  *label = "drawn from " + options.demand +
           (options.seeds == 1
                ? ", seed " + std::to_string(last)
                : ", seeds " + std::to_string(options.seed_from) + " to " + std::to_string(last));
  return true;
}

std::string Names(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "'" : ", '") + name + "'";
  return text.empty() ? "none" : text;
}

std::vector<std::string> StreamNames(const Plan& plan) {
  std::vector<std::string> names;
  for (const PlanStream& stream : plan.streams) names.push_back(stream.name);
  return names;
}

// The plans' streams, which must be the same in every plan whose streams junctra reads.
bool SameStreams(const std::vector<PlanFile>& plans, std::vector<std::string>* streams) {
  const PlanFile* first = nullptr;
  for (const PlanFile& file : plans) {
    if (!file.read || !file.plan.streams_read) continue;
    const std::vector<std::string> names = StreamNames(file.plan);
    if (!first) {
      first = &file;
      *streams = names;
    } else if (names != *streams) {
      Report("the plans' streams differ: " + first->name + " has " + Names(*streams) + ", " +
             file.name + " has " + Names(names));
      return false;
    }
  }
  return true;
}

// Reads the sweeps of the command line. False, with the usage error reported, for one
// that is malformed, given twice or of a phase that a plan lacks.
bool ReadSweeps(const Options& options, const std::vector<PlanFile>& plans,
                std::vector<Sweep>* sweeps) {
  for (Sweep::Time time : {Sweep::kGreen, Sweep::kAmber}) {
    for (const std::string& text : time == Sweep::kGreen ? options.greens : options.ambers) {
      Sweep sweep;
      std::string error;
      if (!ParseSweep(text, time, &sweep, &error)) {
        UsageFailure(error);
        return false;
      }
      for (const Sweep& other : *sweeps) {
        if (other.time == sweep.time && other.phase == sweep.phase) {
          UsageFailure("--" + std::string(SweepTimeName(time)) + " '" + sweep.phase +
                       "=...' is given twice");
          return false;
        }
      }
      for (const PlanFile& file : plans) {
        if (file.read && file.plan.phases_read && !PlanHasPhase(file.plan, sweep.phase)) {
          UsageFailure("--" + std::string(SweepTimeName(time)) + " '" + text + "': " + file.name +
                       " has no phase named '" + sweep.phase + "'");
          return false;
        }
      }
      sweeps->push_back(sweep);
    }
  }
  return true;
}

// Every combination of the sweeps' values, the first sweep's changing slowest.
std::vector<std::vector<long long>> Points(const std::vector<Sweep>& sweeps) {
  std::vector<std::vector<long long>> points = {{}};
  for (const Sweep& sweep : sweeps) {
    std::vector<std::vector<long long>> grid;
    for (const std::vector<long long>& point : points) {
      for (long long value : SweepValues(sweep)) {
        grid.push_back(point);
        grid.back().push_back(value);
      }
    }
    points.swap(grid);
  }
  return points;
}

// A plan at one sweep point, as junctra gets it and as the figures read it.
struct Variant {
  std::string text;
  Plan plan;
};

Variant VariantOf(const PlanFile& file, const std::vector<Sweep>& sweeps,
                  const std::vector<long long>& point) {
  Variant variant{file.text, file.plan};
  if (!file.plan.phases_read) return variant;
  for (std::size_t sweep = 0; sweep < sweeps.size(); ++sweep) {
    variant.text = SweptPlan(variant.text, sweeps[sweep], point[sweep], &variant.plan);
  }
  return variant;
}

// What one run gave: its figures, or why there are none.
struct Outcome {
  bool ran = false;
  std::string error;
  RunFigures figures;
};

// junctra's message: the first line it wrote on standard error.
std::string JunctraMessage(const RunOutput& output) {
  if (!output.failure.empty()) return output.failure;
  std::string line = output.err.substr(0, output.err.find('\n'));
  if (line.empty()) return "junctra ended with status " + std::to_string(output.status);
  return "junctra: " + line;
}

Outcome OutcomeOf(RunOutput&& output, const Plan& plan, const Scenario& scenario) {
  Outcome outcome;
  if (!output.failure.empty() || output.status != 0) {
    outcome.error = JunctraMessage(output);
    return outcome;
  }
  std::stringbuf source(scenario.Text());
  std::string error;
  outcome.ran = FiguresOfRun(output.out, plan, ReadScenario(&source), &outcome.figures, &error);
  if (!outcome.ran) outcome.error = "junctra's output: " + error;
  return outcome;
}

// Runs every plan at every point on every scenario, and sums up each plan at each point.
class Work {
 public:
  Work(const std::vector<PlanFile>& plans, const std::vector<Scenario>& scenarios,
       Comparison* comparison)
      : f_plans(plans), f_scenarios(scenarios), f_comparison(comparison) {}

  // False when interrupted or when the work could not start (reported).
  bool Run(const PoolOptions& options);

 private:
  std::size_t Index(std::size_t plan, std::size_t point, std::size_t scenario) const {
    return (plan * f_comparison->points.size() + point) * f_scenarios.size() + scenario;
  }
  void Summarise();

  const std::vector<PlanFile>& f_plans;
  const std::vector<Scenario>& f_scenarios;
  Comparison* f_comparison;
  std::vector<Variant> f_variants;  // [plan * points + point]
  std::vector<Outcome> f_outcomes;
};

bool Work::Run(const PoolOptions& options) {
  const std::size_t points = f_comparison->points.size();
  for (const PlanFile& file : f_plans) {
    for (const std::vector<long long>& point : f_comparison->points) {
      f_variants.push_back(VariantOf(file, f_comparison->sweeps, point));
    }
  }
  std::vector<RunInput> inputs;
  std::vector<std::size_t> indexes;  // of each input in f_outcomes
  f_outcomes.resize(f_plans.size() * points * f_scenarios.size());
  for (std::size_t plan = 0; plan < f_plans.size(); ++plan) {
    for (std::size_t point = 0; point < points; ++point) {
      for (std::size_t scenario = 0; scenario < f_scenarios.size(); ++scenario) {
        if (!f_plans[plan].read) {
          f_outcomes[Index(plan, point, scenario)].error = "cannot read the plan";
          continue;
        }
        inputs.push_back({&f_variants[plan * points + point].text, &f_scenarios[scenario].bytes});
        indexes.push_back(Index(plan, point, scenario));
      }
    }
  }
  std::string error;
  const bool done = RunAll(
      options, inputs,
      [&](std::size_t input, RunOutput&& output) {
        const std::size_t index = indexes[input];
        const std::size_t variant = index / f_scenarios.size();
        f_outcomes[index] = OutcomeOf(std::move(output), f_variants[variant].plan,
                                      f_scenarios[index % f_scenarios.size()]);
      },
      &error);
  if (!done) {
    if (!error.empty()) Report(error);
    return false;
  }
  Summarise();
  return true;
}

void Work::Summarise() {
  const std::size_t points = f_comparison->points.size();
  f_comparison->cells.assign(f_plans.size(), std::vector<Cell>(points));
  for (std::size_t plan = 0; plan < f_plans.size(); ++plan) {
    for (std::size_t point = 0; point < points; ++point) {
      Cell& cell = f_comparison->cells[plan][point];
      std::vector<RunFigures> runs;
      for (std::size_t scenario = 0; scenario < f_scenarios.size(); ++scenario) {
        Outcome& outcome = f_outcomes[Index(plan, point, scenario)];
        if (!outcome.ran) {
          cell.error = outcome.error;
          if (f_scenarios.size() > 1) {
            cell.error = "replication " + std::to_string(scenario + 1) + ": " + cell.error;
          }
          break;
        }
        runs.push_back(std::move(outcome.figures));
      }
      cell.ran = cell.error.empty();
      if (cell.ran) cell.summary = tools::Summarise(runs);
    }
  }
}

// Reports every plan that did not run at some point. Returns the status they call for:
// kBadInput for a plan that could not be read, kRunFailed for one that junctra rejected
// or whose run could not be made, the higher when both happened, else kSuccess.
int ReportFailures(const Comparison& comparison, const std::vector<PlanFile>& plans) {
  int status = kSuccess;
  for (std::size_t plan = 0; plan < comparison.plans.size(); ++plan) {
    for (std::size_t point = 0; point < comparison.points.size(); ++point) {
      const Cell& cell = comparison.cells[plan][point];
      if (cell.ran) continue;
      Report(CellName(comparison, plan, point) + ": " + cell.error);
      status = std::max<int>(status, plans[plan].read ? kRunFailed : kBadInput);
    }
  }
  return status;
}

void AddOptions(CLI::App& app, Options* options) {
  app.add_option("PLAN", options->plans,
                 "A configuration file, or a directory holding mainmapl.ixc")
      ->required()
      ->expected(1, -1);
  CLI::Option* scenario =
      app.add_option(
             "--scenario", options->scenario,
             "The scenario every plan runs on (default: scenario.txt beside the first plan)")
          ->type_name("FILE");
  app.add_option("--format", options->format, "How the figures are written")
      ->check(CLI::IsMember({"text", "csv", "json"}))
      ->type_name("text|csv|json");
  app.add_option("--green", options->greens,
                 "Run once per minimum green time of the phase, FROM to TO by STEP seconds")
      ->type_name("'PHASE=FROM:TO:STEP'")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--amber", options->ambers,
                 "Run once per minimum amber time of the phase, FROM to TO by STEP seconds")
      ->type_name("'PHASE=FROM:TO:STEP'")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--svg", options->svg, "With a sweep, also draw the mean waits as a chart in FILE")
      ->type_name("FILE");
  CLI::Option* demand =
      app.add_option("--demand", options->demand,
                     "Run on scenarios drawn from this demand file, as junctra-scenario draws them")
          ->type_name("FILE")
          ->excludes(scenario);
  AddWholeNumberOption(app, "--seeds", &options->seeds, 1u, 100000u,
                       "Replications: one scenario per seed (default 1)")
      ->needs(demand);
  AddWholeNumberOption(app, "--seed-from", &options->seed_from, std::uint64_t{0}, UINT64_MAX,
                       "The first seed (default 1)", "K")
      ->needs(demand);
  AddWholeNumberOption(app, "--jobs", &options->jobs, 1u, 1024u,
                       "Runs at the same time (default: the number of cores)");
}

void WriteComparison(const Options& options, const Comparison& comparison) {
  if (options.format == "csv") {
    WriteComparisonCsv(comparison, std::cout);
  } else if (options.format == "json") {
    WriteComparisonJson(comparison, std::cout);
  } else {
    WriteComparisonText(comparison, std::cout);
  }
}

// Draws the chart into `path`. False after saying why the system refused it.
bool WriteChart(const std::string& path, const Comparison& comparison) {
  errno = 0;
  std::ofstream svg(path, std::ios::binary);
  if (svg) {
    WriteSweepChart(comparison, svg);
    svg.close();
  }
  if (svg) return true;
  Report(path + ": cannot write the chart" + Reason(errno));
  return false;
}

}  // namespace

int Main(int argc, char** argv) {
  CLI::App app("Runs junctra on several plans with the same traffic and compares their figures.",
               kProgram);
  AddVersionFlag(app);
  AddSpreadsheetSafeFlag(app, SetCsvFormulaGuard);
  Options options;
  AddOptions(app, &options);
  int status = kSuccess;
  if (!ParseCommandLine(app, argc, argv, &status)) return status;
  if (options.seed_from > UINT64_MAX - (options.seeds - 1)) {
    return UsageFailure("--seed-from " + std::to_string(options.seed_from) + " with --seeds " +
                        std::to_string(options.seeds) + " goes past the largest seed, " +
                        std::to_string(UINT64_MAX));
  }
  // From here on a signal stops the work: no run starts after it.
  CatchInterrupts();

  std::vector<PlanFile> plans;
  for (const std::string& name : options.plans) plans.push_back(LoadPlan(name));
  Comparison comparison;
  if (!ReadSweeps(options, plans, &comparison.sweeps)) return kUsage;
  if (!options.svg.empty() && comparison.sweeps.empty()) {
    return UsageFailure("--svg draws a sweep: give --green or --amber");
  }
  if (!SameStreams(plans, &comparison.streams)) return kBadInput;
  std::vector<Scenario> scenarios(1);
  if (options.demand.empty() ? !LoadScenario(options, &scenarios[0], &comparison.scenario)
                             : !DrawScenarios(options, &scenarios, &comparison.scenario)) {
    return kBadInput;
  }
  const std::string junctra = FindBesideOrOnPath("junctra");
  if (junctra.empty()) {
    return Fail(kRunFailed, "cannot find junctra beside this program or on PATH");
  }

  comparison.plans = options.plans;
  comparison.replications = scenarios.size();
  comparison.points = Points(comparison.sweeps);
  PoolOptions pool;
  pool.junctra = junctra;
  pool.jobs = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
  pool.progress = ::isatty(2) != 0;
  pool.program = kProgram;
  if (!Work(plans, scenarios, &comparison).Run(pool)) {
    if (!Interruption()) return kRunFailed;
    Report("interrupted: no run is left and the temporary files are removed");
    return InterruptedStatus(Interruption());
  }
  status = ReportFailures(comparison, plans);
  WriteComparison(options, comparison);
  // The table reaches standard output first; a chart that cannot be written then loses
  // nothing of it, and both losses are told.
  if (!options.svg.empty() && !WriteChart(options.svg, comparison)) status = kOutputLost;
  return FinishOutput(status);
}

}  // namespace junctra::tools

int main(int argc, char** argv) { return junctra::tools::Main(argc, argv); }
