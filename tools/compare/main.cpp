// junctra-compare: runs junctra on several plans with the same traffic and prints their
// figures side by side, the differences from the first plan beside them.
// Usage: junctra-compare [--scenario FILE | --demand FILE [--seeds N] [--seed-from K]
//                         | --log LOG --detectors MAP [the log's options]]
//          [--green|--amber 'PHASE=FROM:TO:STEP']... [--format text|csv|json] [--svg FILE]
//          [--jobs N] [--time-limit SECONDS] [--quiet] [--shard K/N] PLAN PLAN...
//        junctra-compare --merge [--format text|csv|json] [--svg FILE] PART...
// Exit status (tools/lib/cli/exit_status.h): 0; 2 when a plan, the scenario, the demand or
// a part cannot be read or the plans' streams differ; 3 when junctra rejected a plan at
// some point or a run could not be made (the other plans are still compared); 1 when a
// log's phase events contradict themselves and nothing worse happened; 64 for a
// usage error; 74 when the table or the chart cannot be written; 128 + the signal when
// interrupted.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "tools/compare/comparison.h"
#include "tools/compare/comparison_writers.h"
#include "tools/compare/partial_result.h"
#include "tools/compare/replication_task.h"
#include "tools/compare/run_pool.h"
#include "tools/compare/sweep.h"
#include "tools/compare/sweep_chart.h"
#include "tools/compare/work.h"
#include "tools/lib/cli/command_line.h"
#include "tools/lib/cli/number_option.h"
#include "tools/lib/figures/queue_settings.h"
#include "tools/lib/input/input_file.h"
#include "tools/lib/input/plan_check.h"
#include "tools/lib/input/plan_reader.h"
#include "tools/lib/input/plan_streams.h"
#include "tools/lib/input/scenario_reader.h"
#include "tools/lib/text/csv_writer.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/lib/traffic/arrivals.h"
#include "tools/lib/traffic/demand.h"
#include "tools/lib/traffic/log_options.h"
#include "tools/lib/traffic/log_scenario.h"
#include "tools/lib/traffic/logged_run.h"

namespace junctra::tools {

namespace {

const char kProgram[] = "junctra-compare";

struct Options {
  std::vector<std::string> plans;  // or, with --merge, the parts
  std::string scenario;
  std::string format = "text";
  std::vector<std::string> greens;
  std::vector<std::string> ambers;
  unsigned int jobs = 0;
  std::string svg;
  std::string demand;
  unsigned int seeds = 1;
  std::uint64_t seed_from = 1;
  long long time_limit = 3600;
  bool quiet = false;
  std::string shard;  // "K/N"
  std::uint64_t part = 1;
  std::uint64_t parts = 1;
  bool merge = false;
  bool log_given = false;
  LogOptions log;       // the controller's log, whose run is the first column
  QueueSettings queue;  // of every run
};

// The controller's run from its log, the first plan of the comparison.
struct AsRun {
  RunFigures figures;
  bool warned = false;  // its log's phase events contradicted themselves
};

bool Interrupted() { return Interruption() != 0; }

// The end of a command that a signal stopped, in whatever it was doing.
int InterruptedExit() {
  Report("interrupted: no run is left and the temporary files are removed");
  return InterruptedStatus(Interruption());
}

// The plan's findings that are warnings, one line each, as junctra-check writes them.
void PrintWarnings(const Diagnostics& diagnostics, const std::string& path) {
  std::ostringstream findings;
  diagnostics.Print(findings);
  std::istringstream lines(findings.str());
  for (std::string line; std::getline(lines, line);) {
    if (line.compare(0, path.size() + 1, path + ":") != 0) continue;
    std::size_t at = path.size() + 1;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
    if (line.compare(at, 11, ": warning: ") == 0 || line.compare(at, 10, " warning: ") == 0) {
      std::cerr << line << '\n';
    }
  }
}

PlanFile LoadPlan(const std::string& name, const Options& options) {
  PlanFile file;
  file.name = name;
  file.path = IsDirectory(name) ? name + "/mainmapl.ixc" : name;
  if (!ReadInputFile(file.path, &file.bytes, &file.reason, Interrupted)) return file;
  file.read = true;
  const std::string text = TextOfBytes(file.bytes);
  std::stringbuf source(text);
  Diagnostics diagnostics;
  file.plan = ReadPlan(file.path, &source, &diagnostics);
  CheckPlan(file.plan, StreamIndex(file.plan), file.path, &diagnostics);
  if (!options.quiet) PrintWarnings(diagnostics, file.path);
  return file;
}

std::string Names(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "'" : ", '") + name + "'";
  return text.empty() ? "none" : text;
}

// The first plan whose streams junctra reads, or null.
const PlanFile* FirstWithStreams(const std::vector<PlanFile>& plans) {
  for (const PlanFile& file : plans) {
    if (file.read && file.plan.streams_read) return &file;
  }
  return nullptr;
}

// The plans' streams, which must be the same in every plan whose streams junctra reads.
bool SameStreams(const std::vector<PlanFile>& plans, std::vector<std::string>* streams) {
  const PlanFile* first = FirstWithStreams(plans);
  if (!first) return true;
  *streams = StreamNames(first->plan);
  for (const PlanFile& file : plans) {
    if (!file.read || !file.plan.streams_read) continue;
    const std::vector<std::string> names = StreamNames(file.plan);
    if (names == *streams) continue;
    Report("the plans' streams differ: " + first->name + " has " + Names(*streams) + ", " +
           file.name + " has " + Names(names));
    return false;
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

// The scenario given, or the first plan's: "scenario.txt" in the directory the plan is or
// the plan file is in. A default scenario that does not exist is an empty one, as it is
// for junctra; one given that cannot be read is an error.
bool LoadScenario(const Options& options, Traffic* traffic, std::string* label, std::string* path) {
  *path = options.scenario;
  const bool given = !path->empty();
  if (!given) {
    const std::string& first = options.plans.front();
    std::string directory = first;
    if (!IsDirectory(first)) {
      const std::size_t slash = first.rfind('/');
      directory = slash == std::string::npos ? "." : first.substr(0, slash + 1);
    }
    *path = directory == "." ? "scenario.txt"
                             : directory + (directory.back() == '/' ? "" : "/") + "scenario.txt";
  }
  *label = *path;
  if (!given && !Exists(*path)) {
    *label += " (none: no detections)";
    path->clear();
    return true;
  }
  std::string reason;
  if (!ReadInputFile(*path, &traffic->scenario_bytes, &reason, Interrupted)) {
    if (!Interrupted()) Report(*path + ": cannot open the scenario: " + reason);
    return false;
  }
  traffic->records = RecordsOf(TextOfBytes(traffic->scenario_bytes));
  return true;
}

// The demand's rows, for scenarios drawn with each seed, after checking that every row's
// stream is one of the plans'.
bool LoadDemand(const Options& options, const std::vector<PlanFile>& plans, Traffic* traffic,
                std::string* label) {
  std::string error;
  if (!ReadDemand(options.demand, &traffic->demand, &error)) {
    if (Interrupted()) return false;
    return FailWithFindings(kBadInput, error), false;
  }
  const ArrivalOptions arrivals;
  if (!CheckHeadway(options.demand, traffic->demand, arrivals, &error)) {
    return FailWithFindings(kBadInput, error), false;
  }
  const PlanFile* plan = FirstWithStreams(plans);
  if (plan) {
    std::vector<NamedStream> names;
    for (const DemandRow& row : traffic->demand) names.push_back({row.stream, row.line});
    if (!CheckPlanStreams(plan->plan, plan->name, options.demand, names, &error)) {
      return FailWithFindings(kBadInput, error), false;
    }
  }
  traffic->drawn = true;
  traffic->seed_from = options.seed_from;
  const std::uint64_t last = options.seed_from + options.seeds - 1;
  *label = "drawn from " + options.demand +
           (options.seeds == 1
                ? ", seed " + std::to_string(last)
                : ", seeds " + std::to_string(options.seed_from) + " to " + std::to_string(last));
  return true;
}

// Reads the queue file, when one is given, and checks that each of its streams is one of
// the plans' (when some plan's streams could be read). False, reported, when it cannot be
// read or names a stream the plans lack, with the nearest one.
bool LoadQueueSettings(const Options& options, const std::vector<std::string>& streams,
                       QueueSettings* queue) {
  *queue = options.queue;
  std::string error;
  if (!ReadQueueFile(queue, &error)) {
    if (!Interrupted()) Report(error);
    return false;
  }
  std::vector<StreamQueueSettings> resolved;
  if (!streams.empty() && !StreamSettings(*queue, streams, &resolved, &error)) {
    Report(error);
    return false;
  }
  return true;
}

// The demand's content as it bears on the scenarios: its rows, whatever their layout.
std::string DemandContent(const std::vector<DemandRow>& rows) {
  std::string content;
  for (const DemandRow& row : rows) {
    char vehicles[64];
    std::snprintf(vehicles, sizeof vehicles, "%a", row.vehicles);
    content += row.stream + '\0' + std::to_string(row.from) + '\0' + std::to_string(row.to) + '\0' +
               vehicles + '\n';
  }
  return content;
}

// The command as it bears on the result, so that the parts of one command can be told
// from those of another.
CommandIdentity IdentityOf(const Options& options, const WorkInputs& inputs,
                           const std::string& scenario_path) {
  CommandIdentity command;
  command.version = JUNCTRA_VERSION;
  for (const PlanFile& file : inputs.plans) {
    command.arguments.push_back("PLAN=" + file.name);
    command.inputs.emplace_back(file.path, file.read ? ContentHash(file.bytes) : "unreadable");
  }
  for (const Sweep& sweep : inputs.sweeps) {
    command.arguments.push_back("--" + std::string(SweepTimeName(sweep.time)) + "=" + sweep.phase +
                                "=" + std::to_string(sweep.from) + ":" + std::to_string(sweep.to) +
                                ":" + std::to_string(sweep.step));
  }
  if (inputs.traffic.drawn) {
    command.arguments.push_back("--demand=" + options.demand);
    command.arguments.push_back("--seeds=" + std::to_string(options.seeds));
    command.arguments.push_back("--seed-from=" + std::to_string(options.seed_from));
    command.inputs.emplace_back(options.demand, ContentHash(DemandContent(inputs.traffic.demand)));
  } else if (options.log_given) {
    const LogOptions& log = options.log;
    command.arguments.push_back("--log=" + log.log);
    for (const std::string& path : {log.log, log.detectors, log.map.phases}) {
      if (path.empty()) continue;
      std::string bytes, reason;
      ReadInputFile(path, &bytes, &reason, Interrupted);
      command.inputs.emplace_back(path, ContentHash(bytes));
    }
    // What the log's options chose, as the scenario and the as-run's figures bear them.
    command.arguments.push_back("--log-scenario=" + ContentHash(inputs.traffic.scenario_bytes));
  } else if (!scenario_path.empty()) {
    command.arguments.push_back("--scenario=" + scenario_path);
    command.inputs.emplace_back(scenario_path, ContentHash(inputs.traffic.scenario_bytes));
  }
  // The queue's settings, every one of them, so that parts whose defaults differ differ.
  const StreamQueueSettings& queue = inputs.queue.defaults;
  command.arguments.push_back("--saturation-flow=" + std::to_string(queue.saturation_flow));
  command.arguments.push_back("--lanes=" + std::to_string(queue.lanes));
  const auto seconds = [](double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return std::string(text);
  };
  command.arguments.push_back("--start-up-lost-time=" + seconds(queue.start_up_lost_time));
  command.arguments.push_back("--clearance-lost-time=" + seconds(queue.clearance_lost_time));
  if (!inputs.queue.file.empty()) {
    command.arguments.push_back("--queue-file=" + inputs.queue.file);
  }
  command.inputs.emplace_back("queue settings", ContentHash(QueueSettingsText(inputs.queue)));
  return command;
}

// Reports every plan that did not run at some point. Returns the status they call for:
// kBadInput for a plan that could not be read, kRunFailed for one that junctra rejected
// or whose run could not be made, the higher when both happened, else kSuccess.
int ReportFailures(const Comparison& comparison, const std::vector<bool>& plans_read) {
  int status = kSuccess;
  for (std::size_t plan = 0; plan < comparison.plans.size(); ++plan) {
    for (std::size_t point = 0; point < comparison.points.size(); ++point) {
      const Cell& cell = comparison.cells[plan][point];
      if (cell.ran) continue;
      Report(CellName(comparison, plan, point) + ": " + cell.error);
      status = std::max<int>(status, plans_read[plan] ? kRunFailed : kBadInput);
    }
  }
  return status;
}

bool ReadShard(const std::string& text, Options* options) {
  const std::size_t slash = text.find('/');
  long long part = 0;
  long long parts = 0;
  const long long most = static_cast<long long>(kMostParts);
  if (slash == std::string::npos || !ParseWholeNumber(text.substr(0, slash), 1, most, &part) ||
      !ParseWholeNumber(text.substr(slash + 1), 1, most, &parts) || part > parts) {
    UsageFailure("--shard '" + text + "': expected K/N, whole numbers with 1 <= K <= N <= " +
                 std::to_string(kMostParts));
    return false;
  }
  options->part = static_cast<std::uint64_t>(part);
  options->parts = static_cast<std::uint64_t>(parts);
  return true;
}

// The controller's run from the log, with the plans' streams, and the scenario of its
// detections, on which every plan runs. The summaries of the detectors, the log's rows,
// the late replay and every warning go to standard error. False, reported, when the log,
// its detectors or its phases cannot be read or do not fit the plans.
bool LoadLog(Options* options, const std::vector<PlanFile>& plans,
             const std::vector<std::string>& streams, const QueueSettings& queue, Traffic* traffic,
             AsRun* as_run, std::string* label) {
  LogOptions& log_options = options->log;
  const PlanFile* plan = FirstWithStreams(plans);
  ControllerLog read;
  std::string error;
  if (!ReadControllerLog(&log_options, plan ? &plan->plan : nullptr, plan ? plan->name : "",
                         &streams, &read, &error)) {
    return FailWithFindings(kBadInput, error), false;
  }
  EventLog vehicles = VehicleRows(read.log, VehicleCodes(log_options));
  std::ostringstream scenario;
  LogScenarioSummary summary;
  bool written = false;
  if (!vehicles.rows.empty() &&
      !WriteLogScenario(log_options.log, &vehicles, read.map, log_options.once_per_second, scenario,
                        &summary, &written, &error)) {
    return FailWithFindings(kBadInput, error), false;
  }
  traffic->scenario_bytes = scenario.str();
  traffic->records = RecordsOf(traffic->scenario_bytes);
  const std::string late = LateReplayLine(summary.late);
  as_run->warned =
      ReportControllerLog(log_options, read, late.empty() ? "" : log_options.log + ": " + late);
  const LoggedRun& run = read.run;
  // The controller's vehicles queue as each plan's do, with the same settings.
  std::vector<StreamQueueSettings> queues;
  if (!StreamSettings(queue, run.run.streams, &queues, &error)) {
    return FailWithFindings(kBadInput, error), false;
  }
  as_run->figures = ComputeFigures(run.run, run.end, nullptr, &queues);
  *label = "the detections of " + log_options.log + ", as the controller ran them (as run) and " +
           "as each plan runs them";
  return true;
}

void AddOptions(CLI::App& app, Options* options) {
  app.add_option("PLAN", options->plans,
                 "A configuration file, or a directory holding mainmapl.ixc; with --merge, the "
                 "parts to merge")
      ->required()
      ->expected(1, -1);
  CLI::Option* merge =
      app.add_flag("--merge", options->merge,
                   "Merge the parts that --shard wrote, given as PLAN..., into the tables of the "
                   "whole command");
  CLI::Option* scenario =
      app.add_option(
             "--scenario", options->scenario,
             "The scenario every plan runs on (default: scenario.txt beside the first plan)")
          ->type_name("FILE")
          ->excludes(merge);
  CLI::Option* format = app.add_option("--format", options->format, "How the figures are written")
                            ->check(CLI::IsMember({"text", "csv", "json"}))
                            ->type_name("text|csv|json");
  CLI::Option* green =
      app.add_option("--green", options->greens,
                     "Run once per minimum green time of the phase, FROM to TO by STEP seconds")
          ->type_name("'PHASE=FROM:TO:STEP'")
          ->expected(1)
          ->allow_extra_args(false)
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
          ->excludes(merge);
  CLI::Option* amber =
      app.add_option("--amber", options->ambers,
                     "Run once per minimum amber time of the phase, FROM to TO by STEP seconds")
          ->type_name("'PHASE=FROM:TO:STEP'")
          ->expected(1)
          ->allow_extra_args(false)
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
          ->excludes(merge);
  CLI::Option* svg = app.add_option("--svg", options->svg,
                                    "With a sweep, also draw the mean waits as a chart in FILE")
                         ->type_name("FILE");
  CLI::Option* demand =
      app.add_option("--demand", options->demand,
                     "Run on scenarios drawn from this demand file, as junctra-scenario draws them")
          ->type_name("FILE")
          ->excludes(scenario)
          ->excludes(merge);
  AddWholeNumberOption(app, "--seeds", &options->seeds, 1u, 100000u,
                       "Replications: one scenario per seed (default 1)")
      ->needs(demand);
  AddWholeNumberOption(app, "--seed-from", &options->seed_from, std::uint64_t{0}, UINT64_MAX,
                       "The first seed (default 1)", "K")
      ->needs(demand);
  AddWholeNumberOption(app, "--jobs", &options->jobs, 1u, 1024u,
                       "Runs at the same time (default: the number of cores)")
      ->excludes(merge);
  AddWholeNumberOption(app, "--time-limit", &options->time_limit, 1LL, 1000000000LL,
                       "Kill a run of junctra that takes longer than this (default 3600)",
                       "SECONDS")
      ->excludes(merge);
  app.add_flag("--quiet", options->quiet, "Do not print the plans' warnings")->excludes(merge);
  for (CLI::Option* queue : AddQueueOptions(app, &options->queue)) queue->excludes(merge);
  app.add_option("--shard", options->shard,
                 "Run only part K of N of the work and write its partial result for --merge")
      ->type_name("K/N")
      ->excludes(merge)
      ->excludes(format)
      ->excludes(svg);
  CLI::Option* log = AddLogOptions(app, "--log", &options->log);
  log->excludes(scenario)->excludes(demand)->excludes(merge);
  (void)green;
  (void)amber;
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

// Writes the comparison the whole work's sums give, and the chart; returns the status.
int Show(const Options& options, const PartialResult& whole) {
  const Comparison comparison = ComparisonOf(whole);
  int status = ReportFailures(comparison, whole.frame.plans_read);
  WriteComparison(options, comparison);
  // The table reaches standard output first; a chart that cannot be written then loses
  // nothing of it, and both losses are told.
  if (!options.svg.empty() && !WriteChart(options.svg, comparison)) status = kOutputLost;
  return FinishOutput(status);
}

int Merge(const Options& options) {
  if (const std::string* input = InputWrittenAsOutput(options.svg, options.plans)) {
    return UsageFailure("--svg " + options.svg + " is the part " + *input +
                        ": the chart would overwrite it");
  }
  PartialResult whole;
  std::vector<std::string> errors;
  if (!MergePartialResults(options.plans, &whole, &errors)) {
    for (const std::string& error : errors) Report(error);
    return kBadInput;
  }
  if (!options.svg.empty() && whole.frame.sweeps.empty()) {
    return UsageFailure("--svg draws a sweep: the parts' command has no --green or --amber");
  }
  return Show(options, whole);
}

// The workers to use: as many as asked (by default one per core), within what the limit
// of open files allows, which is said when it is fewer than asked.
unsigned int Jobs(const Options& options) {
  const unsigned int wanted =
      options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
  const unsigned int allowed = JobsTheLimitsAllow();
  if (wanted <= allowed) return wanted;
  if (options.jobs) {
    Report("--jobs " + std::to_string(wanted) + ": the limit of open files allows " +
           std::to_string(allowed) + " runs at once; " + std::to_string(allowed) + " run");
  }
  return allowed;
}

int Compare(Options& options) {
  WorkInputs inputs;
  for (const std::string& name : options.plans) {
    inputs.plans.push_back(LoadPlan(name, options));
    if (Interrupted()) return InterruptedExit();
  }
  if (!ReadSweeps(options, inputs.plans, &inputs.sweeps)) return kUsage;
  if (!options.svg.empty() && inputs.sweeps.empty()) {
    return UsageFailure("--svg draws a sweep: give --green or --amber");
  }
  std::vector<std::string> input_paths;
  for (const PlanFile& file : inputs.plans) input_paths.push_back(file.path);
  if (!options.scenario.empty()) input_paths.push_back(options.scenario);
  if (!options.demand.empty()) input_paths.push_back(options.demand);
  for (const std::string& path : {options.log.log, options.log.detectors, options.log.map.phases}) {
    if (!path.empty()) input_paths.push_back(path);
  }
  if (const std::string* input = InputWrittenAsOutput(options.svg, input_paths)) {
    return UsageFailure("--svg " + options.svg + " is the input " + *input +
                        ": the chart would overwrite it");
  }
  ComparisonFrame frame;
  if (!SameStreams(inputs.plans, &frame.streams)) return kBadInput;
  if (!LoadQueueSettings(options, frame.streams, &inputs.queue)) {
    return Interrupted() ? InterruptedExit() : kBadInput;
  }
  inputs.grid = Grid(inputs.sweeps);
  inputs.shape.plans = inputs.plans.size();
  inputs.shape.points = inputs.grid.Points();
  inputs.shape.replications = options.demand.empty() ? 1 : options.seeds;
  std::string error;
  if (!inputs.shape.Check(&error)) return UsageFailure(error);
  std::string scenario_path;
  AsRun as_run;
  const bool traffic_read =
      options.log_given ? LoadLog(&options, inputs.plans, frame.streams, inputs.queue,
                                  &inputs.traffic, &as_run, &frame.scenario)
      : options.demand.empty()
          ? LoadScenario(options, &inputs.traffic, &frame.scenario, &scenario_path)
          : LoadDemand(options, inputs.plans, &inputs.traffic, &frame.scenario);
  if (Interrupted()) return InterruptedExit();
  if (!traffic_read) return kBadInput;
  PoolOptions pool;
  pool.junctra = FindBesideOrOnPath("junctra");
  if (pool.junctra.empty()) {
    return Fail(kRunFailed, "cannot find junctra beside this program or on PATH");
  }
  pool.jobs = Jobs(options);
  pool.time_limit = options.time_limit;
  pool.progress = ::isatty(2) != 0;
  pool.program = kProgram;
  inputs.time_limit = options.time_limit;

  PartialResult result;
  result.command = IdentityOf(options, inputs, scenario_path);
  result.part = options.part;
  result.parts = options.parts;
  // The as-run is one more cell of the work, its first, made from the log, not by junctra.
  const std::uint64_t as_run_cells = options.log_given ? 1 : 0;
  result.runs = as_run_cells + inputs.shape.Runs();
  frame.as_run = options.log_given;
  if (options.log_given) {
    frame.plans.push_back("as run");
    frame.plans_read.push_back(true);
  }
  frame.plans.insert(frame.plans.end(), options.plans.begin(), options.plans.end());
  for (const PlanFile& file : inputs.plans) frame.plans_read.push_back(file.read);
  frame.replications = inputs.shape.replications;
  frame.sweeps = inputs.sweeps;
  result.frame = frame;
  std::uint64_t first = 0;
  std::uint64_t end = 0;
  PartOfWork(result.runs, options.part, options.parts, &first, &end);
  if (as_run_cells && first == 0) result.cells[0].AddRun(as_run.figures);
  // The runs of junctra, numbered from 0 after the as-run.
  first = std::max(first, as_run_cells) - as_run_cells;
  end = std::max(end, as_run_cells) - as_run_cells;
  CellCollector collector(inputs.shape, first, end);
  const WorkOrder order(inputs.shape, first, end, pool.jobs);
  std::string note;
  const bool done =
      first == end ||
      RunAll(
          pool, order, [&] { return std::make_unique<ReplicationTask>(inputs, &collector); },
          &error, &note);
  if (!note.empty()) Report(note);
  if (!done) {
    if (!Interrupted()) return Fail(kRunFailed, error);
    return InterruptedExit();
  }
  // The plans' cells come after the as-run's plan, a plan's points further on.
  const std::uint64_t shift = as_run_cells * inputs.shape.points;
  for (const auto& cell : collector.Sums()) result.cells[cell.first + shift] = cell.second;
  const int warnings = as_run.warned ? kWarnings : kSuccess;
  if (options.shard.empty()) return std::max(warnings, Show(options, result));
  WritePartialResult(result, std::cout);
  return FinishOutput(warnings);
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
  if (!options.shard.empty() && !ReadShard(options.shard, &options)) return kUsage;
  options.log_given = app.count("--log") > 0;
  if (options.log_given && !ResolveLogOptions(app, true, &options.log)) return kUsage;
  // From here on a signal stops the work, whatever it is doing: no run starts after it.
  CatchInterrupts();
  try {
    return options.merge ? Merge(options) : Compare(options);
  } catch (const std::bad_alloc&) {
    return Fail(kRunFailed, "out of memory");
  } catch (const std::exception& failure) {
    return Fail(kRunFailed, std::string("failed: ") + failure.what());
  }
}

}  // namespace junctra::tools

int main(int argc, char** argv) { return junctra::tools::Main(argc, argv); }
