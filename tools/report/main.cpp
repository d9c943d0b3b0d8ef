// junctra-report: turns junctra's standard output into figures per stream and per phase
// and, on request, a signal timing diagram and a coordination diagram.
// Usage: junctra-report [--scenario FILE] [--config FILE] [--svg FILE] [--from T] [--to T]
//                       [--pcd FILE [--stream STREAM]...] [--clock T]
//                       [--format FORMAT [--table TABLE]] [--period SECONDS] < OUTPUT
//        junctra-report --log LOG --detectors MAP [the log's options] [the options above]
// The scenario gives each detection the second it was due; the configuration gives the
// end of the run's last green interval, which the output does not show. --from and --to
// limit the figures and the diagrams to a stretch of the run; --clock gives the time of
// day of its second 0. With --log, the run is the one the controller made, as its event
// log tells it, and --from and --to are the log's window. Exit status
// (tools/lib/cli/exit_status.h): 0, 1 when the log's phase events contradict themselves, 2
// when an input cannot be read or does not belong to the run, 64 for a usage error, 74
// when the figures or a diagram cannot be written.
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <utility>

#include "code/textfile.h"
#include "tools/lib/cli/command_line.h"
#include "tools/lib/drawing/coordination_diagram.h"
#include "tools/lib/drawing/timing_diagram.h"
#include "tools/lib/figures/figure_writers.h"
#include "tools/lib/figures/queue_settings.h"
#include "tools/lib/figures/run_figures.h"
#include "tools/lib/input/input_file.h"
#include "tools/lib/input/late_replay.h"
#include "tools/lib/input/plan_reader.h"
#include "tools/lib/input/run_reader.h"
#include "tools/lib/input/scenario_reader.h"
#include "tools/lib/text/clock_time.h"
#include "tools/lib/text/csv_writer.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/lib/traffic/log_options.h"
#include "tools/lib/traffic/log_timestamp.h"
#include "tools/lib/traffic/logged_run.h"
#include "tools/report/background_work.h"

namespace junctra::tools {

namespace {

struct Options {
  const char* scenario = nullptr;
  const char* configuration = nullptr;
  const char* svg = nullptr;
  const char* pcd = nullptr;
  std::vector<std::string> streams;  // of the coordination diagram, all when none is named
  DiagramWindow window;              // as given, in times of day with --clock
  std::string format = "text";
  std::string table = "streams";
  std::string period;
  std::string from;  // as given: times of the run, or with --log the log's timestamps
  std::string to;
  bool log_given = false;
  LogOptions log;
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

// A scenario's records and how late junctra replays them, or that the file did not open.
struct ScenarioRead {
  bool opened = false;
  ScenarioRecords records;
  LateReplay late;
};

// Hands on another stream buffer's characters, unbuffered, until told to stop, and is at
// its end from then on: a report that fails before it needs the scenario stops its reading
// at the next block rather than waiting for, and holding, all of it.
class StoppableBuffer : public std::streambuf {
 public:
  StoppableBuffer(std::streambuf* source, const std::atomic<bool>* stopped)
      : f_source(source), f_stopped(stopped) {}

 protected:
  std::streamsize xsgetn(char* text, std::streamsize count) override {
    return Stopped() ? 0 : f_source->sgetn(text, count);
  }
  int_type underflow() override { return Stopped() ? traits_type::eof() : f_source->sgetc(); }
  int_type uflow() override { return Stopped() ? traits_type::eof() : f_source->sbumpc(); }

 private:
  bool Stopped() const { return f_stopped && f_stopped->load(std::memory_order_relaxed); }

  std::streambuf* f_source;
  const std::atomic<bool>* f_stopped;
};

// Reads the scenario at `path`, reserving room for `expected` records, to its end or
// until `stopped` (which may be null) is set.
void ReadScenarioFile(const char* path, std::size_t expected, const std::atomic<bool>* stopped,
                      ScenarioRead* read) {
  TextFile file(path);
  read->opened = static_cast<bool>(file);
  if (!read->opened) return;
  StoppableBuffer source(file.rdbuf(), stopped);
  read->records = ReadScenario(&source, expected);
  // The records are in order of time, as junctra replays them.
  LateReplayCounter counter;
  for (const ScenarioEvent& record : read->records.events) counter.Add(record.time);
  read->late = counter.Result();
}

// The scenario, read in a thread of its own from the start when it is a regular file, while
// junctra's output is read: neither needs the other. Anything else (a pipe, a FIFO, which
// may never end) is read when Take asks for it, after the output, as a single thread reads
// it.
class ScenarioLoad {
 public:
  explicit ScenarioLoad(const char* path) : f_path(path) {
    struct stat status;
    if (!path || ::stat(path, &status) != 0 || !S_ISREG(status.st_mode)) return;
    // Room for the most records the file can hold ("0 a" and its line end), which memory
    // holds only as records fill it.
    const std::size_t most = static_cast<std::size_t>(status.st_size) / 4 + 1;
    f_reading.Start([this, most] { ReadScenarioFile(f_path, most, &f_stopped, &f_read); });
  }
  // A report that ends without the scenario stops its reading, and waits for the thread.
  ~ScenarioLoad() { f_stopped.store(true, std::memory_order_relaxed); }

  // The scenario as read, by the thread or here with room for `expected` records. It is
  // handed over, so that its records go as soon as the detections are timed.
  ScenarioRead Take(std::size_t expected) {
    if (f_reading.Started()) {
      f_reading.Wait();
    } else {
      ReadScenarioFile(f_path, expected, nullptr, &f_read);
    }
    return std::move(f_read);
  }

 private:
  const char* f_path;
  ScenarioRead f_read;
  std::atomic<bool> f_stopped{false};
  BackgroundWork f_reading;  // last, so that it ends before what it fills goes
};

// Times the detections from the scenario. False, reported, when it cannot be read or is
// not the run's.
bool TimeFromScenario(const char* scenario, ScenarioLoad* load, long long end, RunLog* log) {
  const ScenarioRead read = load->Take(log->detections.size());
  if (!read.opened) {
    Report(std::string(scenario) + ": cannot open the scenario");
    return false;
  }
  std::string error;
  if (!TimeDetections(read.records, end, log, &error)) {
    Report(std::string(scenario) + ": " + error);
    return false;
  }
  const std::string late = LateReplayLine(read.late);
  if (!late.empty()) Report(std::string(scenario) + ": " + late);
  return true;
}

std::string NoClockTime(const std::string& text) { return "not seconds, h:mm or h:mm:ss: " + text; }

const CLI::Validator& ClockTimeCheck() {
  static const CLI::Validator kClockTime(
      [](std::string& text) {
        long long seconds = 0;
        return ParseClockTime(text, &seconds) ? std::string() : NoClockTime(text);
      },
      "");
  return kClockTime;
}

// A window's end: a time of the run, or with --log a timestamp of the log, which only the
// whole command line tells apart.
const CLI::Validator& WindowEndCheck() {
  static const CLI::Validator kWindowEnd(
      [](std::string& text) {
        long long time = 0;
        if (ParseClockTime(text, &time) || ParseWindowEnd(text, EpochUnit::kNone, false, &time)) {
          return std::string();
        }
        return NoClockTime(text);
      },
      "");
  return kWindowEnd;
}

// Adds an option that reads a time (seconds, h:mm or h:mm:ss) into *seconds.
CLI::Option* AddTimeOption(CLI::App& app, const char* name, long long* seconds,
                           const char* description) {
  return app
      .add_option_function<std::string>(
          name, [seconds](const std::string& text) { ParseClockTime(text, seconds); }, description)
      ->type_name("T")
      ->check(ClockTimeCheck());
}

// Reads --from and --to as text, and --clock as seconds, h:mm or h:mm:ss.
void AddWindowOptions(CLI::App& app, Options* options) {
  app.add_option("--from", options->from,
                 "Figures and diagram from time T (seconds, h:mm or h:mm:ss); with --log, the "
                 "log's rows from timestamp T")
      ->type_name("T")
      ->check(WindowEndCheck());
  app.add_option("--to", options->to,
                 "Figures and diagram up to time T; with --log, the log's rows up to timestamp "
                 "T (a date alone: the end of that day)")
      ->type_name("T")
      ->check(WindowEndCheck());
  AddTimeOption(app, "--clock", &options->window.clock,
                "The time of day of the run's second 0: times are then times of day (with "
                "--log, the log's first second by default)");
}

// --from and --to as times of the run, when the run is junctra's. False after reporting a
// usage error for a timestamp, which only a log has.
bool ReadRunWindow(const CLI::App& app, Options* options) {
  const struct {
    const char* name;
    const std::string& text;
    long long* time;
  } kEnds[] = {{"--from", options->from, &options->window.from},
               {"--to", options->to, &options->window.to}};
  for (const auto& end : kEnds) {
    if (app.count(end.name) == 0) continue;
    if (ParseClockTime(end.text, end.time)) continue;
    UsageFailure(std::string(end.name) + ": " + NoClockTime(end.text) +
                 " (a timestamp is a window of --log)");
    return false;
  }
  const DiagramWindow& window = options->window;
  if (window.to >= 0 && window.from >= window.to) {
    UsageFailure("--from: the window must start before --to");
    return false;
  }
  return true;
}

// The table that --table names.
FigureTable TableNamed(const std::string& name) {
  if (name == "phases") return FigureTable::kPhases;
  if (name == "periods") return FigureTable::kPeriods;
  if (name == "run") return FigureTable::kRun;
  return FigureTable::kStreams;
}

// The tick of the run on which periods of `length` ticks begin at whole multiples of their
// length on the clock whose time of day at tick 0 is `clock` seconds.
long long ClockBoundary(long long clock, long long ticks_per_second, long long length) {
  const long long into =
      static_cast<long long>(static_cast<WideInteger>(clock) * ticks_per_second % length);
  return into == 0 ? 0 : length - into;
}

// The CLI11 check of --period's value: an empty text when it is a length of time.
std::string CheckPeriod(const std::string& text) {
  long long seconds = 0;
  if (ParseClockTime(text, &seconds) && seconds >= 1) return "";
  return "'" + text + "' is no length of time of at least 1 second";
}

// The figures in the format asked for, with those of every period when a period was
// given. False, reported, when the stretch cannot be cut into such periods.
bool WriteFigures(const Options& options, const RunLog& log, const RunFigures& figures,
                  const FigureNotes& notes, const std::vector<StreamQueueSettings>& queues) {
  std::unique_ptr<PeriodCutter> periods;
  if (!options.period.empty()) {
    long long length = 0;
    ParseClockTime(options.period, &length);
    // The period is in seconds, the run's clock in ticks.
    length *= log.ticks_per_second;
    // A controller's run has its periods on the clock, as its log's bins are: quarter
    // hours from the hour, say, the first and the last cut short by the run.
    const long long boundary = options.log_given
                                   ? ClockBoundary(notes.clock, log.ticks_per_second, length)
                                   : kPeriodsFromStart;
    std::string error;
    if (!CheckPeriods(figures.start, figures.end, length, &error, log.ticks_per_second, boundary)) {
      Report("--period " + options.period + ": " + error);
      return false;
    }
    periods = std::make_unique<PeriodCutter>(log, figures.run_end, length, figures.start,
                                             figures.end, &queues, boundary);
  }
  if (options.format == "csv") {
    WriteFiguresCsv(figures, notes, TableNamed(options.table), periods.get(), std::cout);
  } else if (options.format == "json") {
    WriteFiguresJson(figures, notes, periods.get(), std::cout);
  } else {
    WriteFiguresText(figures, notes, periods.get(), std::cout);
  }
  return true;
}

// The window as times of the run: --from and --to are given as times of day with
// --clock. False, reported, when --to lies before the run's second 0, and so before it.
bool WindowInRun(DiagramWindow* window) {
  if (window->clock < 0) return true;
  if (window->to >= 0 && window->to <= window->clock) {
    Report("--to " + FormatClockTime(window->to, true) + " is not after the run's start, " +
           FormatClockTime(window->clock, true));
    return false;
  }
  window->from -= window->clock;
  if (window->to >= 0) window->to -= window->clock;
  return true;
}

// The usage rules between options that CLI11 cannot state: a table only for CSV, the
// periods' only with periods, a coordination diagram only with the vehicles' arrivals.
void AddOptionRules(CLI::App& app, const Options* options) {
  app.final_callback([&app, options] {
    if (app.count("--pcd") && !app.count("--scenario") && !app.count("--log")) {
      throw CLI::RequiresError("--pcd", "--scenario");
    }
    if (app.count("--table") && options->format != "csv") {
      throw CLI::ValidationError("--table", "a table is chosen for --format csv only");
    }
    if (options->table == "periods" && options->period.empty()) {
      throw CLI::ValidationError("--table", "the table of periods needs --period");
    }
  });
}

// Writes a drawing to `path` through `draw`. False after saying why the system refused
// it, naming the drawing as `what`.
bool WriteDrawing(const char* path, const char* what,
                  const std::function<void(std::ostream&)>& draw) {
  errno = 0;
  std::ofstream svg(path, std::ios::binary);
  if (svg) {
    draw(svg);
    svg.close();
  }
  if (svg) return true;
  Report(std::string(path) + ": cannot write the " + what + Reason(errno));
  return false;
}

// The streams of the coordination diagram: those named, or every stream of the run. False,
// reported, when the run has no stream of a name.
bool PickStreams(const std::vector<std::string>& names, const RunLog& log,
                 CoordinationRequest* request) {
  if (names.empty()) {
    for (std::size_t stream = 0; stream < log.streams.size(); ++stream) {
      request->streams.push_back(stream);
    }
    return true;
  }
  std::string error;
  if (FindStreams(log, names, &request->streams, &error)) return true;
  Report(error);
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
  AddSpreadsheetSafeFlag(app, SetCsvFormulaGuard);
  std::string scenario, configuration, svg, pcd;
  CLI::Option* scenario_option =
      app.add_option("--scenario", scenario, "The run's scenario: each detection's exact second")
          ->type_name("FILE");
  CLI::Option* config_option = app.add_option("--config", configuration,
                                              "The run's configuration: the end of its last green")
                                   ->type_name("FILE");
  app.add_option("--svg", svg, "Also write the signal timing diagram to FILE")->type_name("FILE");
  Options options;
  CLI::Option* pcd_option =
      app.add_option("--pcd", pcd,
                     "Also write the coordination diagram to FILE (needs --scenario or --log)")
          ->type_name("FILE");
  app.add_option("--stream", options.streams,
                 "The coordination diagram's stream; several draw a panel each, none all of them")
      ->type_name("STREAM")
      ->allow_extra_args(false)
      ->needs(pcd_option);
  AddWindowOptions(app, &options);
  CLI::Option* log_option = AddLogOptions(app, "--log", &options.log, false);
  log_option->excludes(scenario_option)->excludes(config_option);
  app.add_option("--format", options.format, "The figures as text (the default), csv or json")
      ->type_name("FORMAT")
      ->check(CLI::IsMember({"text", "csv", "json"}));
  app.add_option("--table", options.table,
                 "With --format csv, the table written: streams (the default), phases, "
                 "periods or run")
      ->type_name("TABLE")
      ->check(CLI::IsMember({"streams", "phases", "periods", "run"}));
  app.add_option("--period", options.period, "Also the stream table of every period of SECONDS")
      ->type_name("SECONDS")
      ->check(CLI::Validator(CheckPeriod, ""));
  AddOptionRules(app, &options);
  QueueSettings queue;
  AddQueueOptions(app, &queue);
  int status = kSuccess;
  if (!ParseCommandLine(app, argc, argv, &status)) return status;
  options.log_given = app.count("--log") > 0;
  if (options.log_given) {
    options.log.from = options.from;
    options.log.to = options.to;
    if (!ResolveLogOptions(app, true, &options.log)) return kUsage;
  } else if (!ReadRunWindow(app, &options)) {
    return kUsage;
  }
  options.scenario = Given(app, "--scenario", scenario);
  options.configuration = Given(app, "--config", configuration);
  options.svg = Given(app, "--svg", svg);
  options.pcd = Given(app, "--pcd", pcd);
  // A diagram must not take the place of a file the report reads ("--svg mainmapl.ixc"
  // would lose the plan), nor of the other diagram.
  const std::vector<std::string> inputs = {configuration,          scenario,
                                           options.log.log,        options.log.detectors,
                                           options.log.map.phases, "/dev/stdin"};
  for (const auto& drawing :
       {std::make_pair("--svg", options.svg), std::make_pair("--pcd", options.pcd)}) {
    if (!drawing.second) continue;
    if (const std::string* input = InputWrittenAsOutput(drawing.second, inputs)) {
      return UsageFailure(std::string(drawing.first) + " " + drawing.second + " is the input " +
                          *input + ": the diagram would overwrite it");
    }
  }
  if (options.svg && options.pcd && (svg == pcd || InputWrittenAsOutput(pcd, {svg}))) {
    return UsageFailure("--pcd " + pcd +
                        " is also --svg's file: one diagram would overwrite "
                        "the other");
  }

  Plan plan;
  const Plan* run_plan = options.configuration ? &plan : nullptr;
  if (run_plan && !LoadPlan(options.configuration, &plan)) return kBadInput;
  std::string error;
  if (!ReadQueueFile(&queue, &error)) return Fail(kBadInput, error);
  ScenarioLoad scenario_load(options.scenario);
  RunLog log;
  FigureNotes notes;
  notes.clock = options.window.clock;
  long long end = 0;
  bool warned = false;
  if (options.log_given) {
    ControllerLog read;
    if (!ReadControllerLog(&options.log, nullptr, "", nullptr, &read, &error)) {
      return FailWithFindings(kBadInput, error);
    }
    warned = ReportControllerLog(options.log, read, "");
    LoggedRun& logged = read.run;
    log = std::move(logged.run);
    end = logged.end;
    if (notes.clock < 0) notes.clock = logged.clock;
    options.window.clock = notes.clock;
    notes.end_note = "the controller's run from " + options.log.log +
                     (logged.end > logged.last_row ? ", to --to" : ", to its last row kept");
  } else {
    if (!ReadRunLog(std::cin, run_plan, &log, &error)) {
      return Fail(kBadInput, "standard input: " + error);
    }
    if (!FindEnd(options, run_plan, log, &end, &notes.end_note)) return kBadInput;
  }
  if (notes.clock >= 0 && end > kLatestClockTime - notes.clock) {
    return Fail(kBadInput, "--clock " + FormatClockTime(notes.clock, true) +
                               ": the run's end would be later than the latest time of day");
  }
  if (options.scenario && !TimeFromScenario(options.scenario, &scenario_load, end, &log)) {
    return kBadInput;
  }
  if (!options.scenario && !options.log_given) {
    notes.queue_note = "No delay figures: without --scenario there are no arrival times";
  }
  if (!WindowInRun(&options.window) || !FitDiagramWindow(log, end, &options.window, &error)) {
    if (!error.empty()) Report(error);
    return kBadInput;
  }
  CoordinationRequest coordination;
  coordination.window = options.window;
  if (options.pcd && !PickStreams(options.streams, log, &coordination)) return kBadInput;

  std::vector<StreamQueueSettings> queues;
  if (!StreamSettings(queue, log.streams, &queues, &error)) return Fail(kBadInput, error);
  // The timing diagram is drawn into memory while the figures are worked out and written,
  // since both only read the run; it reaches its file after them, as it always has.
  std::string diagram;
  BackgroundWork drawing;
  const bool drawn_ahead = options.svg && drawing.Start([&log, end, &options, &diagram] {
    std::ostringstream out;
    WriteTimingDiagram(log, end, options.window, out);
    diagram = out.str();
  });
  const RunFigures figures =
      ComputeFigures(log, end, options.window.from, options.window.to, run_plan, &queues);
  if (!WriteFigures(options, log, figures, notes, queues)) return kBadInput;
  // The figures reach standard output first; a diagram that cannot be written then
  // loses nothing of them, and every loss is told.
  bool drawn = true;
  if (options.svg) {
    drawn = WriteDrawing(options.svg, "diagram", [&](std::ostream& out) {
      if (!drawn_ahead) {
        WriteTimingDiagram(log, end, options.window, out);
        return;
      }
      // What the drawing threw, it throws with its file open, where drawing into it would.
      drawing.Wait();
      out.write(diagram.data(), static_cast<std::streamsize>(diagram.size()));
    });
  }
  if (options.pcd && !WriteDrawing(options.pcd, "coordination diagram", [&](std::ostream& out) {
        WriteCoordinationDiagram(log, end, figures, coordination, out);
      })) {
    drawn = false;
  }
  return FinishOutput(!drawn ? kOutputLost : warned ? kWarnings : kSuccess);
}

}  // namespace junctra::tools

int main(int argc, char** argv) { return junctra::tools::Main(argc, argv); }
