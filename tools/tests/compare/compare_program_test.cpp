// junctra-compare as a user runs it, checked against junctra-report run by hand on the
// same plans and scenarios; and its pieces in-process: the sweep of a plan's number, the
// figures over replications.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/compare/comparison.h"
#include "tools/compare/sweep.h"
#include "tools/lib/input/plan_reader.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/lib/traffic/arrivals.h"
#include "tools/lib/traffic/demand.h"
#include "tools/tests/support/browser.h"
#include "tools/tests/support/example.h"
#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

// An hour of counts for the example's two streams, in 15-minute periods.
const char kDemand[] =
    "stream,from,to,vehicles\n"
    "Main Street,0:00,0:15,90\n"
    "Main Street,0:15,0:30,120\n"
    "Main Street,0:30,0:45,110\n"
    "Main Street,0:45,1:00,80\n"
    "Side Street,0:00,0:15,20\n"
    "Side Street,0:15,0:30,35\n"
    "Side Street,0:30,0:45,30\n"
    "Side Street,0:45,1:00,15\n";

// Detections that find both streams at red and at green, and some never served.
const char kScenario[] =
    "0 Side Street\n3 Main Street\n31 Main Street\n35 Side Street\n44 Main Street\n"
    "58 Side Street\n90 Main Street\n91 Side Street\n";

std::string Example() {
  std::ifstream in(std::string(JUNCTRA_EXAMPLE_DIR) + "/mainmapl.ixc", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The example with the side street's minimum green set to `seconds`.
std::string WithSideGreen(long long seconds) {
  std::string plan = Example();
  const std::size_t at = plan.find("20 10");
  EXPECT_NE(std::string::npos, at);
  return plan.replace(at, 2, std::to_string(seconds));
}

// A directory holding the example as "main-street/" and its copy with a side green of 10 s
// as "side10.ixc".
class CompareProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(f_directory.Path() / "main-street");
    for (const char* name : {"mainmapl.ixc", "scenario.txt", "demand.csv"}) {
      std::filesystem::copy_file(std::filesystem::path(JUNCTRA_EXAMPLE_DIR) / name,
                                 f_directory.Path() / "main-street" / name);
    }
    f_directory.Write("side10.ixc", WithSideGreen(10));
    f_directory.Write("demand.csv", kDemand);
    f_directory.Write("busy.txt", kScenario);
  }

  // Runs junctra-compare in the directory; its output is compare.out and compare.err.
  int Compare(const std::string& arguments) {
    return RunShell("cd " + ShellWord(f_directory.Path().string()) + " && " +
                    ShellWord(JUNCTRA_COMPARE_BINARY) + " " + arguments +
                    " >compare.out 2>compare.err </dev/null");
  }
  std::string Out() const { return f_directory.Read("compare.out"); }
  std::string Err() const { return f_directory.Read("compare.err"); }

  ScratchDirectory f_directory;
};

// junctra-report's stream table, by stream: at red, mean wait, longest wait, unserved.
std::map<std::string, std::vector<std::string>> ReportRows(const std::string& report) {
  std::map<std::string, std::vector<std::string>> rows;
  std::istringstream in(report);
  std::string line;
  std::getline(in, line);  // the run's span
  std::getline(in, line);
  std::getline(in, line);  // the header
  while (std::getline(in, line) && !line.empty()) {
    std::vector<std::string> cells;
    std::istringstream words(line);
    for (std::string word; words >> word;) cells.push_back(word);
    // The name is every word before the nine figures.
    std::string name;
    for (std::size_t i = 0; i + 9 < cells.size(); ++i) name += (i ? " " : "") + cells[i];
    const std::size_t figures = cells.size() - 9;
    rows[name] = {cells[figures + 1], cells[figures + 3], cells[figures + 4], cells[figures + 5]};
  }
  return rows;
}

// Runs junctra and junctra-report on `plan` and `scenario` in a directory of their own.
std::map<std::string, std::vector<std::string>> ReportOf(const std::string& plan,
                                                         const std::string& scenario) {
  ScratchDirectory run;
  run.Write("mainmapl.ixc", plan);
  run.Write("scenario.txt", scenario);
  EXPECT_EQ(0,
            RunShell("cd " + ShellWord(run.Path().string()) + " && " + ShellWord(JUNCTRA_BINARY) +
                     " </dev/null | " + ShellWord(JUNCTRA_REPORT_BINARY) +
                     " --config mainmapl.ixc --scenario scenario.txt >report.out"));
  return ReportRows(run.Read("report.out"));
}

// The CSV records of a comparison without quoted fields, each by its fields' names.
std::vector<std::map<std::string, std::string>> CsvRecords(const std::string& text) {
  std::vector<std::map<std::string, std::string>> records;
  std::istringstream in(text);
  std::vector<std::string> header;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string field; std::getline(cells, field, ',');) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.push_back("");
    if (header.empty()) {
      header = fields;
      continue;
    }
    std::map<std::string, std::string> record;
    for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i) {
      record[header[i]] = fields[i];
    }
    records.push_back(record);
  }
  return records;
}

TEST_F(CompareProgramTest, PrintsBothPlansSideBySide) {
  ASSERT_EQ(0, Compare("main-street side10.ixc")) << Err();
  const std::string titles =
      "vehicles  delay_per_vehicle_s  total_delay_veh_h  los  split_failures  arrivals_on_green  "
      "mean_wait_for_green_s  unserved_detections";
  std::istringstream lines(Out());
  std::vector<std::string> text;
  for (std::string line; std::getline(lines, line);) text.push_back(line);
  ASSERT_EQ(8u, text.size()) << Out();
  EXPECT_EQ("Scenario: main-street/scenario.txt", text[0]);
  EXPECT_EQ("In brackets: the difference in delay_per_vehicle_s from the first plan that ran",
            text[1]);
  EXPECT_EQ("", text[2]);
  // The group titles stand over their groups, the second after the first group's width.
  EXPECT_EQ(0u, text[3].find("             main-street  ")) << text[3];
  EXPECT_EQ(13 + titles.size() + 2, text[3].find("side10.ixc")) << text[3];
  EXPECT_EQ("stream       " + titles + "  " + titles, text[4]);
  // The one vehicle of the scenario waits 40 s for its green under either plan, and
  // leaves 2 s after it, the start-up lost time: its delay, the same under both, carries
  // its difference from the first plan in brackets.
  for (std::size_t row = 5; row < 8; ++row) {
    std::istringstream words(text[row]);
    std::vector<std::string> cells;
    for (std::string word; words >> word;) cells.push_back(word);
    const bool side = row > 5;
    ASSERT_EQ(side ? 19u : 18u, cells.size()) << text[row];
    EXPECT_EQ(side ? "42.0" : "-", cells[3]) << text[row];
    EXPECT_EQ(side ? "40.0" : "-", cells[8]) << text[row];
    if (side) {
      EXPECT_EQ("(+0.0)", cells[12]) << text[row];
    }
    EXPECT_EQ(side ? "40.0" : "-", cells[side ? 17 : 16]) << text[row];
    EXPECT_EQ("0", cells.back()) << text[row];
  }
  EXPECT_EQ("", Err());
}

TEST_F(CompareProgramTest, FiguresMatchSeparateReports) {
  ASSERT_EQ(0, Compare("--scenario busy.txt --format csv main-street side10.ixc")) << Err();
  const auto records = CsvRecords(Out());
  const std::map<std::string, std::string> plans = {{"main-street", Example()},
                                                    {"side10.ixc", WithSideGreen(10)}};
  std::size_t compared = 0;
  for (const auto& plan : plans) {
    const auto report = ReportOf(plan.second, kScenario);
    for (const auto& record : records) {
      if (record.at("plan") != plan.first || record.at("row") != "stream") continue;
      const std::vector<std::string>& row = report.at(record.at("stream"));
      EXPECT_EQ(row[0], record.at("detections_at_red")) << plan.first;
      if (row[1] != "-") {
        EXPECT_NEAR(std::stod(row[1]), std::stod(record.at("mean_wait_for_green_s")), 0.05)
            << plan.first;
      }
      EXPECT_EQ(row[2] == "-" ? "" : row[2], record.at("longest_wait_for_green_s")) << plan.first;
      EXPECT_EQ(row[3], record.at("unserved_detections")) << plan.first;
      ++compared;
    }
  }
  EXPECT_EQ(4u, compared);
  // The shorter side green shows: the plans differ somewhere.
  EXPECT_NE(std::string::npos, Out().find(",-")) << Out();
}

// junctra-report's CSV streams table of `plan` on `scenario` with the queue `options`,
// by its rows' streams ("" for the row of all streams).
std::map<std::string, std::map<std::string, std::string>> ReportCsvOf(
    const std::string& plan, const std::string& scenario, const std::string& options,
    const std::string& directory) {
  ScratchDirectory run;
  run.Write("mainmapl.ixc", plan);
  run.Write("scenario.txt", scenario);
  EXPECT_EQ(0, RunShell("cd " + ShellWord(run.Path().string()) + " && " +
                        ShellWord(JUNCTRA_BINARY) + " </dev/null | (cd " + ShellWord(directory) +
                        " && " + ShellWord(JUNCTRA_REPORT_BINARY) + " --format csv --config " +
                        ShellWord(run.File("mainmapl.ixc")) + " --scenario " +
                        ShellWord(run.File("scenario.txt")) + " " + options + ") >report.out"));
  std::map<std::string, std::map<std::string, std::string>> rows;
  for (const auto& record : CsvRecords(run.Read("report.out"))) rows[record.at("stream")] = record;
  return rows;
}

// Every run of every plan takes the queue's settings as junctra-report takes them: the
// delays, queues and split failures of each stream and of all streams are the report's.
TEST_F(CompareProgramTest, QueueSettingsReachEveryRunAsTheReportTakesThem) {
  std::vector<DemandRow> demand;
  std::string error;
  ASSERT_TRUE(ReadDemand(f_directory.File("main-street/demand.csv"), &demand, &error)) << error;
  std::ostringstream drawn;
  WriteScenario(demand, ArrivalOptions(), drawn);
  f_directory.Write("drawn.txt", drawn.str());
  f_directory.Write("queues.csv",
                    "stream,saturation_flow,start_up_lost_time_s\nMain Street,700,5\n");
  const char* kOptions[] = {"", "--saturation-flow 800", "--lanes 2 --clearance-lost-time 0.5",
                            "--queue-file queues.csv --start-up-lost-time 3"};
  // Each figure to the places the report rounds it to.
  const struct {
    const char* name;
    double within;
  } kFigures[] = {{"vehicles", 0},       {"delay_per_vehicle_s", 0.05}, {"total_delay_veh_h", 5e-4},
                  {"delay_p95_s", 0},    {"longest_queue_veh", 0},      {"arrivals_on_green", 5e-4},
                  {"split_failures", 0}, {"unserved_vehicles", 0}};
  std::set<std::string> delays;
  for (const char* options : kOptions) {
    SCOPED_TRACE(options);
    ASSERT_EQ(0, Compare("--scenario drawn.txt --format csv " + std::string(options) +
                         " main-street side10.ixc"))
        << Err();
    const auto records = CsvRecords(Out());
    for (const auto& plan : {std::make_pair("main-street", Example()),
                             std::make_pair("side10.ixc", WithSideGreen(10))}) {
      const auto report =
          ReportCsvOf(plan.second, drawn.str(), options, f_directory.Path().string());
      std::size_t rows = 0;
      for (const auto& record : records) {
        if (record.at("plan") != plan.first) continue;
        const auto& row = report.at(record.at("stream"));
        SCOPED_TRACE(plan.first + std::string(" ") + record.at("row") + " " + record.at("stream"));
        EXPECT_EQ(row.at("row"), record.at("row"));
        for (const auto& figure : kFigures) {
          ASSERT_NE("", row.at(figure.name)) << figure.name;
          EXPECT_NEAR(std::stod(row.at(figure.name)), std::stod(record.at(figure.name)),
                      figure.within + 1e-9)
              << figure.name;
        }
        EXPECT_EQ(row.at("los"), record.at("los"));
        if (record.at("row") == "all") delays.insert(record.at("delay_per_vehicle_s"));
        ++rows;
      }
      EXPECT_EQ(3u, rows);
    }
  }
  // Each setting changed the delay over all streams of each plan.
  EXPECT_EQ(2 * std::size(kOptions), delays.size());
}

TEST_F(CompareProgramTest, FormatsReadBackInPython) {
  if (RunShell("command -v python3 >/dev/null") != 0) {
    GTEST_SKIP() << "python3 is not on PATH: the CSV and JSON are not read back";
  }
  const struct {
    const char* name;
    const char* arguments;
  } kCases[] = {
      {"two plans, one scenario", "--scenario busy.txt main-street side10.ixc"},
      {"replications and a sweep",
       "--demand demand.csv --seeds 4 --green 'Side green=5:30:5' "
       "main-street side10.ixc"},
      {"a grid with a rejected value",
       "--scenario busy.txt --green 'Side green=-5:10:5' "
       "--amber 'Main green=3:5:2' main-street"},
  };
  for (const auto& test : kCases) {
    for (const char* format : {"text", "csv", "json"}) {
      Compare(std::string("--format ") + format + " " + test.arguments);
      f_directory.Write(std::string("out.") + format, Out());
    }
    EXPECT_EQ(0, RunShell("python3 " +
                          ShellWord(JUNCTRA_SOURCE_DIR "/tools/tests/compare/compare_formats.py") +
                          " " + ShellWord(f_directory.File("out.text")) + " " +
                          ShellWord(f_directory.File("out.csv")) + " " +
                          ShellWord(f_directory.File("out.json")) + " >" +
                          ShellWord(f_directory.File("python.out"))))
        << test.name << ": " << f_directory.Read("python.out");
  }
}

TEST_F(CompareProgramTest, RefusesBadArgumentsWithTheirMessages) {
  f_directory.Write("other.ixc", "1\nMain Street\n1\nGo\n5 5\ngreen\n");
  f_directory.Write("broken.ixc", "2\nMain Street\nSide Street\nnot a count\n");
  f_directory.Write("queues.csv", "stream,lanes\nside street,2\n");
  const struct {
    const char* arguments;
    int status;
    const char* error;
    const char* output;  // some text the output must hold, or null
  } kCases[] = {
      {"", 64, "junctra-compare: PLAN is required (see junctra-compare --help)\n", nullptr},
      // An unknown option is named even when no plan follows it.
      {"--bogus", 64,
       "junctra-compare: The following argument was not expected: --bogus (see "
       "junctra-compare --help)\n",
       nullptr},
      {"--format xml main-street", 64,
       "junctra-compare: --format: xml not in {text,csv,json} (see junctra-compare --help)\n",
       nullptr},
      {"--jobs 0 main-street", 64,
       "junctra-compare: --jobs: '0' is not a whole number from 1 to 1024 (see junctra-compare "
       "--help)\n",
       nullptr},
      {"--seeds 3 main-street", 64,
       "junctra-compare: --seeds requires --demand (see junctra-compare --help)\n", nullptr},
      {"--scenario busy.txt --demand demand.csv main-street", 64,
       "junctra-compare: --scenario excludes --demand (see junctra-compare --help)\n", nullptr},
      {"--svg chart.svg main-street", 64,
       "junctra-compare: --svg draws a sweep: give --green or --amber (see junctra-compare "
       "--help)\n",
       nullptr},
      {"--scenario missing.txt main-street", 2,
       "junctra-compare: missing.txt: cannot open the scenario: No such file or directory\n",
       nullptr},
      {"--demand missing.csv main-street", 2, nullptr, nullptr},
      {"main-street other.ixc", 2,
       "junctra-compare: the plans' streams differ: main-street has 'Main Street', 'Side "
       "Street', other.ixc has 'Main Street'\n",
       nullptr},
      // The plan junctra rejects is reported with its message; the others are compared.
      {"main-street broken.ixc side10.ixc", 3,
       "junctra-compare: broken.ixc: junctra: No Intersection Phase information in "
       "Configuration File\n",
       "side10.ixc"},
      {"main-street missing.ixc", 2,
       "junctra-compare: missing.ixc: cannot read the plan: No such file or directory\n",
       "Not run:\nmissing.ixc: cannot read the plan: No such file or directory\n"},
      // The queue file's streams are the plans', or the nearest is named; nothing runs.
      {"--queue-file queues.csv main-street", 2,
       "junctra-compare: queues.csv:2: error: 'side street' is no stream of the run; did you "
       "mean 'Side Street'?\n",
       ""},
      {"--queue-file missing.csv main-street", 2,
       "junctra-compare: missing.csv: error: cannot open: No such file or directory\n", ""},
      {"--lanes 0 main-street", 64,
       "junctra-compare: --lanes: '0' is not a whole number from 1 to 100 (see junctra-compare "
       "--help)\n",
       nullptr},
  };
  for (const auto& test : kCases) {
    EXPECT_EQ(test.status, Compare(test.arguments)) << test.arguments;
    if (test.error) {
      EXPECT_EQ(test.error, Err()) << test.arguments;
    }
    if (test.output) {
      EXPECT_NE(std::string::npos, Out().find(test.output)) << Out();
    }
  }
}

TEST_F(CompareProgramTest, RefusesBadSweepsWithTheirMessages) {
  const struct {
    const char* option;
    const char* error;
  } kCases[] = {
      {"--green 'Nowhere=5:60:5'",
       "--green 'Nowhere=5:60:5': main-street has no phase named "
       "'Nowhere'"},
      {"--green 'Side green=60:5:5'",
       "--green 'Side green=60:5:5': FROM, 60, is greater than TO, 5"},
      {"--amber 'Side green=5:60:0'", "--amber 'Side green=5:60:0': STEP must be greater than 0"},
      {"--green 'Side green=5:60:-5'", "--green 'Side green=5:60:-5': STEP must be greater than 0"},
      {"--green 'Side green'", "--green 'Side green': expected PHASE=FROM:TO:STEP, whole seconds"},
      {"--green 'Side green=5:60'",
       "--green 'Side green=5:60': expected PHASE=FROM:TO:STEP, whole seconds"},
      {"--green 'Side green=5:60:5:1'",
       "--green 'Side green=5:60:5:1': expected PHASE=FROM:TO:STEP, whole seconds"},
      {"--green 'Side green=5 s:60:5'",
       "--green 'Side green=5 s:60:5': expected PHASE=FROM:TO:STEP, whole seconds"},
      {"--green '=5:60:5'", "--green '=5:60:5': expected PHASE=FROM:TO:STEP, whole seconds"},
      {"--green 'Side green=0:100000:1'",
       "--green 'Side green=0:100000:1': more than 10000 values"},
      {"--green 'Side green=1:2:1' --green 'Side green=3:4:1'",
       "--green 'Side green=...' is given twice"},
  };
  for (const auto& test : kCases) {
    EXPECT_EQ(64, Compare(std::string(test.option) + " main-street")) << test.option;
    EXPECT_EQ("junctra-compare: " + std::string(test.error) + " (see junctra-compare --help)\n",
              Err())
        << test.option;
  }
}

TEST_F(CompareProgramTest, GoesOnPastAValueJunctraRejects) {
  ASSERT_EQ(3, Compare("--scenario busy.txt --format csv --green 'Side green=-10:10:10' "
                       "main-street"));
  EXPECT_EQ(
      "junctra-compare: main-street, Side green: green -10 s: junctra: No Intersection Phase "
      "information in Configuration File\n",
      Err());
  const auto records = CsvRecords(Out());
  ASSERT_EQ(9u, records.size());
  EXPECT_NE("", records[0].at("error"));
  for (std::size_t i = 3; i < 9; ++i) EXPECT_EQ("", records[i].at("error")) << i;
  EXPECT_EQ("0", records[3].at("Side green: green"));
  EXPECT_EQ("10", records[8].at("Side green: green"));
}

TEST_F(CompareProgramTest, ResultsDoNotDependOnTheNumberOfJobs) {
  const std::string arguments =
      "--format csv --demand demand.csv --seeds 6 --green 'Side green=5:40:5' main-street "
      "side10.ixc";
  ASSERT_EQ(0, Compare("--jobs 1 " + arguments)) << Err();
  const std::string one = Out();
  ASSERT_EQ(0, Compare("--jobs 8 " + arguments)) << Err();
  EXPECT_EQ(one, Out());
  EXPECT_EQ(2u * 8 * 3, CsvRecords(one).size());
}

// The figures at one value of a sweep over ten replications of the example's demand are
// those of junctra-report on the same ten scenarios, drawn with the same generator.
TEST_F(CompareProgramTest, ReplicationsMatchReportsOnTheSameScenarios) {
  ASSERT_EQ(0, RunShell("cd " + ShellWord(f_directory.File("main-street")) + " && " +
                        ShellWord(JUNCTRA_COMPARE_BINARY) +
                        " --demand demand.csv --seeds 10 --green 'Side green=5:60:5' --svg "
                        "sweep.svg mainmapl.ixc >../compare.out 2>../compare.err"))
      << Err();
  // Twelve rows of figures, each a mean and a spread.
  std::istringstream text(Out());
  std::size_t rows = 0;
  for (std::string line; std::getline(text, line);) {
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
      ++rows;
      EXPECT_NE(std::string::npos, line.find(" \xc2\xb1 ")) << line;
    }
  }
  EXPECT_EQ(12u, rows);
  EXPECT_NE(std::string::npos, f_directory.Read("main-street/sweep.svg").find("class=\"panel\""));

  // The same sweep in CSV, its figures at 35 s against ten reports.
  ASSERT_EQ(0, Compare("--format csv --demand main-street/demand.csv --seeds 10 --green "
                       "'Side green=5:60:5' main-street"))
      << Err();
  std::vector<DemandRow> demand;
  std::string error;
  ASSERT_TRUE(ReadDemand(f_directory.File("main-street/demand.csv"), &demand, &error)) << error;
  std::map<std::string, std::vector<double>> waits;
  for (std::uint64_t seed = 1; seed <= 10; ++seed) {
    ArrivalOptions options;
    options.seed = seed;
    std::ostringstream scenario;
    WriteScenario(demand, options, scenario);
    for (const auto& row : ReportOf(WithSideGreen(35), scenario.str())) {
      waits[row.first].push_back(std::stod(row.second[1]));
    }
  }
  std::size_t compared = 0;
  for (const auto& record : CsvRecords(Out())) {
    if (record.at("row") != "stream" || record.at("Side green: green") != "35") continue;
    ++compared;
    const std::vector<double>& values = waits.at(record.at("stream"));
    ASSERT_EQ(10u, values.size());
    double mean = 0;
    for (double value : values) mean += value / 10;
    double squares = 0;
    for (double value : values) squares += (value - mean) * (value - mean);
    // The report shows each mean to one decimal, so the figures agree to 0.05.
    EXPECT_NEAR(mean, std::stod(record.at("mean_wait_for_green_s_mean")), 0.05)
        << record.at("stream");
    EXPECT_NEAR(std::sqrt(squares / 9), std::stod(record.at("mean_wait_for_green_s_sd")), 0.05)
        << record.at("stream");
  }
  EXPECT_EQ(2u, compared);
}

TEST_F(CompareProgramTest, InterruptionStopsTheRunsAndRemovesTheirFiles) {
  std::filesystem::create_directory(f_directory.Path() / "tmp");
  // Far more runs than take a second, so that the signal comes while they go on.
  const std::string command = "cd " + ShellWord(f_directory.Path().string()) +
                              " || exit 1; TMPDIR=" + ShellWord(f_directory.File("tmp")) + " " +
                              ShellWord(JUNCTRA_COMPARE_BINARY) +
                              " --demand demand.csv --seeds 100 --green 'Side green=1:1000:1' "
                              "main-street >compare.out 2>compare.err & pid=$!; sleep 1; "
                              "kill -INT $pid; wait $pid; echo $? >status";
  ASSERT_EQ(0, RunShell(command));
  EXPECT_EQ("130\n", f_directory.Read("status"));
  EXPECT_EQ("junctra-compare: interrupted: no run is left and the temporary files are removed\n",
            Err());
  EXPECT_TRUE(std::filesystem::is_empty(f_directory.Path() / "tmp"));
  EXPECT_EQ("", Out());
}

// Paths that cannot be looked at are plans that cannot be read; the others are compared.
TEST_F(CompareProgramTest, ReportsPlansItCannotReachAndComparesTheOthers) {
  ASSERT_EQ(0, RunShell("cd " + ShellWord(f_directory.Path().string()) + " && ln -s loop loop"));
  const std::string long_name = std::string(5000, 'p') + ".ixc";
  const struct {
    std::string plan;
    std::string reason;
  } kCases[] = {
      {"loop", "Too many levels of symbolic links"},
      {long_name, "File name too long"},
      {"missing/mainmapl.ixc", "No such file or directory"},
  };
  for (const auto& test : kCases) {
    EXPECT_EQ(2, Compare("main-street " + ShellWord(test.plan) + " side10.ixc")) << test.reason;
    EXPECT_EQ("junctra-compare: " + test.plan + ": cannot read the plan: " + test.reason + "\n",
              Err());
    EXPECT_NE(std::string::npos, Out().find("side10.ixc")) << Out();
  }
}

TEST_F(CompareProgramTest, RefusesWorkBeyondItsBoundAtOnce) {
  EXPECT_EQ(64, Compare("--green 'Side green=1:10000:1' --amber 'Side green=1:10000:1' "
                        "main-street"));
  EXPECT_EQ(
      "junctra-compare: the table would have 100000000 rows of plans and points (1 plan x "
      "100000000 points of the sweeps), more than 100000 (see junctra-compare --help)\n",
      Err());
  EXPECT_EQ(64, Compare("--demand demand.csv --seeds 100000 --green 'Side green=1:101:1' "
                        "main-street"));
  EXPECT_EQ(
      "junctra-compare: the work would be 10100000 runs (1 plan x 101 points of the sweeps x "
      "100000 seeds), more than 10000000 (see junctra-compare --help)\n",
      Err());
}

TEST_F(CompareProgramTest, RefusesAChartOverAnInput) {
  const std::string plan = f_directory.Read("main-street/mainmapl.ixc");
  for (const char* svg : {"main-street/mainmapl.ixc", "./side10.ixc", "busy.txt"}) {
    EXPECT_EQ(64, Compare(std::string("--scenario busy.txt --green 'Side green=5:10:5' --svg ") +
                          svg + " main-street side10.ixc"))
        << svg;
    EXPECT_NE(std::string::npos, Err().find(": the chart would overwrite it")) << Err();
  }
  EXPECT_EQ(plan, f_directory.Read("main-street/mainmapl.ixc"));
  EXPECT_EQ(WithSideGreen(10), f_directory.Read("side10.ixc"));
}

// The checker's warnings about each plan, one line each on standard error; --quiet keeps
// them back. A fractional time is the usual trap.
TEST_F(CompareProgramTest, WarnsOfWhatThePlansHold) {
  std::string plan = Example();
  plan.replace(plan.find("20 10"), 5, "20 5.5");
  f_directory.Write("fraction.ixc", plan);
  Compare("fraction.ixc");
  EXPECT_NE(std::string::npos,
            Err().find("fraction.ixc:11: warning: the minimum times of phase 'Side green', '20 "
                       "5.5', are read where junctra's number reading stops"))
      << Err();
  for (std::istringstream lines(Err()); !lines.eof();) {
    std::string line;
    std::getline(lines, line);
    if (!line.empty()) {
      EXPECT_EQ(0u, line.find("fraction.ixc:")) << line;
    }
  }
  Compare("--quiet fraction.ixc");
  EXPECT_EQ(std::string::npos, Err().find("warning")) << Err();
}

TEST_F(CompareProgramTest, RefusesADemandForAStreamNoPlanHas) {
  const struct {
    const char* stream;
    const char* error;
  } kCases[] = {
      {"side street",
       "typo.csv:3: error: 'side street' is no stream of main-street; did you mean 'Side "
       "Street' (line 3)?\n"},
      {"Side Stret", "typo.csv:3: error: 'Side Stret' is no stream of main-street\n"},
  };
  for (const auto& test : kCases) {
    f_directory.Write("typo.csv", "stream,from,to,vehicles\nMain Street,0,600,50\n" +
                                      std::string(test.stream) + ",0,600,10\n");
    EXPECT_EQ(2, Compare("--demand typo.csv main-street"));
    EXPECT_EQ(test.error, Err());
    EXPECT_EQ("", Out());
  }
}

// Every file argument can be a pipe, a process substitution or a FIFO: each is read once.
TEST_F(CompareProgramTest, ReadsEveryFileFromPipesAndFifos) {
  ASSERT_EQ(0, Compare("--format csv --scenario busy.txt main-street/mainmapl.ixc side10.ixc"));
  const std::string from_files = Out();
  ASSERT_EQ(0, Compare("--format csv --demand demand.csv --seeds 2 main-street"));
  const std::string drawn = Out();
  const auto without_plans = [](std::string text) {
    std::string rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) rows += line.substr(line.find(',')) + "\n";
    return rows;
  };
  const struct {
    const char* name;
    const char* command;
    const std::string* expected;
  } kCases[] = {
      {"plans and scenario substituted",
       "--format csv --scenario <(cat busy.txt) <(cat main-street/mainmapl.ixc) <(cat side10.ixc)",
       &from_files},
      {"scenario through a FIFO",
       "--format csv --scenario fifo main-street/mainmapl.ixc side10.ixc & cat busy.txt >fifo; "
       "wait $!",
       &from_files},
      {"plan through a FIFO",
       "--format csv --scenario busy.txt fifo side10.ixc & cat main-street/mainmapl.ixc >fifo; "
       "wait $!",
       &from_files},
      {"demand substituted", "--format csv --demand <(cat demand.csv) --seeds 2 main-street",
       &drawn},
  };
  for (const auto& test : kCases) {
    std::filesystem::remove(f_directory.Path() / "fifo");
    ASSERT_EQ(0, RunShell("mkfifo " + ShellWord(f_directory.File("fifo"))));
    const std::string command = "cd " + ShellWord(f_directory.Path().string()) + " || exit 1; " +
                                ShellWord(JUNCTRA_COMPARE_BINARY) + " " + test.command;
    EXPECT_EQ(0, RunShell("timeout 60 bash -c " +
                          ShellWord("exec >" + ShellWord(f_directory.File("compare.out")) + " 2>" +
                                    ShellWord(f_directory.File("compare.err")) + " </dev/null; " +
                                    command)))
        << test.name << ": " << Err();
    EXPECT_EQ(without_plans(*test.expected), without_plans(f_directory.Read("compare.out")))
        << test.name;
  }
}

// junctra-compare with another program beside it as its junctra.
class FakeJunctraTest : public CompareProgramTest {
 protected:
  void SetUp() override {
    CompareProgramTest::SetUp();
    std::filesystem::create_directory(f_directory.Path() / "bin");
    std::filesystem::copy_file(JUNCTRA_COMPARE_BINARY, f_directory.Path() / "bin/junctra-compare");
    std::filesystem::create_directory(f_directory.Path() / "tmp");
  }
  void Fake(const std::string& script) {
    f_directory.Write("bin/junctra", "#!/bin/sh\n" + script + "\n");
    std::filesystem::permissions(f_directory.Path() / "bin/junctra",
                                 std::filesystem::perms::owner_all);
  }
  int FakeCompare(const std::string& arguments) {
    return RunShell("cd " + ShellWord(f_directory.Path().string()) +
                    " && TMPDIR=" + ShellWord(f_directory.File("tmp")) + " bin/junctra-compare " +
                    arguments + " >compare.out 2>compare.err </dev/null");
  }
  bool TemporaryFilesGone() { return std::filesystem::is_empty(f_directory.Path() / "tmp"); }
};

TEST_F(FakeJunctraTest, ReportsEveryWayARunCanFail) {
  const struct {
    const char* script;
    const char* error;
  } kCases[] = {
      {"kill -SEGV $$", "junctra was killed by SIGSEGV"},
      {"exit 5", "junctra ended with status 5"},
      // A flood of standard error costs no memory; its first line is the message.
      {"yes 'Cannot Write Simulation Output' | head -c 50000000 >&2; exit 3",
       "junctra: Cannot Write Simulation Output"},
      {"exec sleep 30", "the run took longer than 1 s and was killed"},
      // One that closes its output and lingers is killed all the same.
      {"exec >&- 2>&-; sleep 30", "the run took longer than 1 s and was killed"},
      {"echo 'no run at all'", "junctra's output:"},
  };
  for (const auto& test : kCases) {
    Fake(test.script);
    EXPECT_EQ(3, FakeCompare("--time-limit 1 --scenario busy.txt main-street")) << test.script;
    EXPECT_EQ(0u, Err().find(std::string("junctra-compare: main-street: ") + test.error))
        << test.script << ": " << Err();
    EXPECT_TRUE(TemporaryFilesGone()) << test.script;
  }
}

// Every signal that asks a program to stop stops junctra-compare, whatever it is doing:
// waiting for a FIFO to open, or for a run that would never end.
TEST_F(FakeJunctraTest, StopsAtEverySignalInEveryPhase) {
  Fake("exec sleep 30");
  ASSERT_EQ(0, RunShell("mkfifo " + ShellWord(f_directory.File("fifo"))));
  const struct {
    const char* signal;
    int number;
  } kSignals[] = {{"INT", SIGINT}, {"TERM", SIGTERM}, {"HUP", SIGHUP}, {"QUIT", SIGQUIT}};
  for (const auto& signal : kSignals) {
    for (const char* arguments : {"fifo", "--scenario fifo main-street", "main-street"}) {
      const std::string command =
          "cd " + ShellWord(f_directory.Path().string()) +
          " || exit 1; TMPDIR=" + ShellWord(f_directory.File("tmp")) + " bin/junctra-compare " +
          arguments + " >compare.out 2>compare.err </dev/null & pid=$!; sleep 0.5; kill -" +
          signal.signal + " $pid; wait $pid; echo $? >status";
      ASSERT_EQ(0, RunShell(command));
      EXPECT_EQ(std::to_string(128 + signal.number) + "\n", f_directory.Read("status"))
          << signal.signal << " " << arguments;
      EXPECT_EQ(
          "junctra-compare: interrupted: no run is left and the temporary files are removed\n",
          Err())
          << signal.signal << " " << arguments;
      EXPECT_TRUE(TemporaryFilesGone()) << signal.signal << " " << arguments;
    }
  }
}

// More jobs than the limit of open files allows run as many as it allows, and say so.
TEST_F(CompareProgramTest, KeepsItsJobsWithinTheLimitOfOpenFiles) {
  const std::string arguments = "--format csv --demand demand.csv --seeds 3 main-street side10.ixc";
  ASSERT_EQ(0, Compare("--jobs 1 " + arguments)) << Err();
  const std::string one = Out();
  ASSERT_EQ(0, RunShell("cd " + ShellWord(f_directory.Path().string()) + " && ulimit -n 64 && " +
                        ShellWord(JUNCTRA_COMPARE_BINARY) + " --jobs 1000 " + arguments +
                        " >compare.out 2>compare.err"));
  EXPECT_EQ("junctra-compare: --jobs 1000: the limit of open files allows 6 runs at once; 6 run\n",
            Err());
  EXPECT_EQ(one, Out());
}

// Split into any number of parts, run in any order and merged, a command prints what it
// prints whole, byte for byte, in every format.
TEST_F(CompareProgramTest, MergedPartsPrintWhatTheWholeCommandPrints) {
  const char* kCommands[] = {
      "--scenario busy.txt main-street side10.ixc",
      "--demand demand.csv --seeds 5 main-street side10.ixc",
      "--demand demand.csv --seeds 3 --seed-from 9 --green 'Side green=5:25:10' --amber "
      "'Main green=3:4:1' side10.ixc main-street",
      "--scenario busy.txt --green 'Side green=-5:10:5' main-street missing.ixc",
      "--demand demand.csv --seeds 4 --lanes 2 --queue-file queues.csv main-street side10.ixc",
  };
  f_directory.Write("queues.csv", "stream,saturation_flow\nSide Street,900\n");
  std::mt19937 random(11);
  for (const char* command : kCommands) {
    const unsigned parts = 1 + random() % 16;
    std::vector<unsigned> order(parts);
    for (unsigned part = 0; part < parts; ++part) order[part] = part + 1;
    std::shuffle(order.begin(), order.end(), random);
    std::string files;
    for (unsigned part : order) {
      const std::string file = "part-" + std::to_string(part) + ".json";
      Compare("--shard " + std::to_string(part) + "/" + std::to_string(parts) + " " + command);
      f_directory.Write(file, Out());
      files += " " + file;
    }
    for (const char* format : {"text", "csv", "json"}) {
      const int whole = Compare(std::string("--format ") + format + " " + command);
      const std::string expected_out = Out();
      const std::string expected_err = Err();
      EXPECT_EQ(whole, Compare(std::string("--merge --format ") + format + files))
          << command << " in " << parts << " parts";
      EXPECT_EQ(expected_out, Out()) << command << " in " << parts << " parts, " << format;
      EXPECT_EQ(expected_err, Err()) << command << " in " << parts << " parts, " << format;
    }
    RunShell("rm -f " + ShellWord(f_directory.Path().string()) + "/part-*.json");
  }
}

TEST_F(CompareProgramTest, RefusesPartsThatDoNotMakeOneCommand) {
  const std::string command = " --demand demand.csv --seeds 4 main-street";
  for (int part = 1; part <= 3; ++part) {
    ASSERT_EQ(0, Compare("--shard " + std::to_string(part) + "/3" + command)) << Err();
    f_directory.Write("part" + std::to_string(part) + ".json", Out());
    // A partial result is small whatever the number of seeds.
    EXPECT_LT(Out().size(), 12000u);
  }
  ASSERT_EQ(0, Compare("--shard 2/3 --demand demand.csv --seeds 5 main-street"));
  f_directory.Write("other.json", Out());
  // Parts whose runs took other queue settings, on the command line or from a file.
  ASSERT_EQ(0, Compare("--shard 2/3 --saturation-flow 1800" + command));
  f_directory.Write("other-flow.json", Out());
  f_directory.Write("queues.csv", "stream,lanes\nMain Street,2\n");
  ASSERT_EQ(0, Compare("--shard 2/3 --queue-file queues.csv" + command));
  f_directory.Write("queue-file.json", Out());
  f_directory.Write("broken.json", "{\"format\": 1}\n");
  const struct {
    const char* parts;
    const char* errors;
  } kCases[] = {
      {"part1.json part3.json", "junctra-compare: part 2 of 3 is missing\n"},
      {"part1.json part2.json part3.json part2.json",
       "junctra-compare: part2.json: part 2 of 3 is given twice (also part2.json)\n"},
      {"part1.json other.json part2.json part3.json",
       "junctra-compare: other.json: part 2 of 3 of another command than part1.json (its "
       "options, inputs, parts or version differ)\n"},
      {"part1.json other-flow.json part2.json part3.json",
       "junctra-compare: other-flow.json: part 2 of 3 of another command than part1.json (its "
       "options, inputs, parts or version differ)\n"},
      {"part1.json queue-file.json part2.json part3.json",
       "junctra-compare: queue-file.json: part 2 of 3 of another command than part1.json (its "
       "options, inputs, parts or version differ)\n"},
      {"part1.json broken.json",
       "junctra-compare: broken.json: not a partial result of junctra-compare (--shard)\n"},
  };
  for (const auto& test : kCases) {
    EXPECT_EQ(2, Compare(std::string("--merge ") + test.parts)) << test.parts;
    EXPECT_EQ(test.errors, Err()) << test.parts;
    EXPECT_EQ("", Out()) << test.parts;
  }
  // A plan whose bytes changed after a part was made makes that part another command's.
  std::string plan = Example();
  f_directory.Write("main-street/mainmapl.ixc", plan + "\n");
  ASSERT_EQ(0, Compare("--shard 3/3" + command));
  f_directory.Write("part3.json", Out());
  EXPECT_EQ(2, Compare("--merge part1.json part2.json part3.json"));
  EXPECT_NE(std::string::npos, Err().find("part3.json: part 3 of 3 of another command")) << Err();
}

// The parts run through GNU parallel, as README shows it.
TEST_F(CompareProgramTest, PartsRunThroughGnuParallel) {
  if (RunShell("command -v parallel >/dev/null") != 0) {
    GTEST_SKIP() << "GNU parallel is not on PATH: the parts are not run through it";
  }
  ASSERT_EQ(0, Compare("--demand demand.csv --seeds 6 --green 'Side green=5:30:5' main-street"));
  const std::string whole = Out();
  // The recipe of README, word for word but for the program's path.
  const std::string recipe =
      "parallel --will-cite junctra-compare --shard {}/8 --demand demand.csv --seeds 6 "
      "--green \"'Side green=5:30:5'\" main-street '>' part-{}.json ::: $(seq 8) && "
      "junctra-compare --merge part-*.json";
  const std::string bin = std::filesystem::path(JUNCTRA_COMPARE_BINARY).parent_path().string();
  ASSERT_EQ(0, RunShell("cd " + ShellWord(f_directory.Path().string()) + " && PATH=" +
                        ShellWord(bin) + ":$PATH; " + recipe + " >compare.out 2>compare.err"))
      << Err();
  EXPECT_EQ(whole, Out());
}

// The chart of a sweep over replications as Chromium draws it: each stream's line through
// its delays per vehicle, a band around it, and the lowest over all streams circled.
TEST_F(CompareProgramTest, ChartOfASweepDrawsInABrowser) {
  const std::string chromium = FindChromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not on PATH: the chart is not drawn";
  ASSERT_EQ(0, Compare("--format csv --demand demand.csv --seeds 10 --green 'Side green=5:60:5' "
                       "--svg sweep.svg main-street"))
      << Err();
  const auto records = CsvRecords(Out());
  ASSERT_FALSE(records.empty());
  // The chart's figure in the CSV: the mean and the spread of the delay per vehicle.
  std::string mean_column, sd_column;
  for (const auto& column : records.front()) {
    const std::string& name = column.first;
    const std::string mean = "_mean";
    if (name.rfind("delay_per_vehicle", 0) != 0 || name.size() < mean.size() ||
        name.compare(name.size() - mean.size(), mean.size(), mean) != 0) {
      continue;
    }
    mean_column = name;
    sd_column = name.substr(0, name.size() - mean.size()) + "_sd";
  }
  ASSERT_FALSE(mean_column.empty()) << "the CSV has no delay per vehicle, the chart's figure";
  const std::string svg = f_directory.Read("sweep.svg");
  // Where no run gave a delay, the chart says so and circles nothing.
  bool known = false;
  for (const auto& record : records) known = known || !record.at(mean_column).empty();
  if (!known) {
    EXPECT_NE(std::string::npos, svg.find(">No run gave a delay per vehicle to draw<"));
    EXPECT_EQ(std::string::npos, svg.find("class=\"lowest\""));
    return;
  }
  Picture picture;
  ASSERT_TRUE(TakeScreenshot(chromium, f_directory, "sweep.svg",
                             std::lround(Attribute(svg, "width")),
                             std::lround(Attribute(svg, "height")), &picture))
      << "no screenshot";
  const double left = Attribute(svg, "data-left");
  const double bottom = Attribute(svg, "data-top") + Attribute(svg, "data-height");
  const auto x = [&](double value) {
    return left + (value - Attribute(svg, "data-x-from")) * Attribute(svg, "data-x-scale");
  };
  const auto y = [&](double delay) { return bottom - delay * Attribute(svg, "data-y-scale"); };
  // The delay per vehicle and its spread of each line at each value, and the lowest over all.
  std::map<double, std::map<std::string, std::pair<double, double>>> waits;
  double lowest = 0;
  for (const auto& record : records) {
    const double value = std::stod(record.at("Side green: green"));
    const std::string line = record.at("row") == "all" ? "all streams" : record.at("stream");
    waits[value][line] = {std::stod(record.at(mean_column)), std::stod(record.at(sd_column))};
    if (line == "all streams" && waits[value][line].first < waits[lowest]["all streams"].first) {
      lowest = value;
    }
    if (waits.size() == 1) lowest = value;
  }
  const auto is = [](const png_byte* pixel, const char* colour) {
    if (!pixel) return false;
    const int red = pixel[0], green = pixel[1], blue = pixel[2];
    if (std::string(colour) == "ink") return red < 90 && green < 90 && blue < 90;
    if (std::string(colour) == "blue") return blue > red + 60 && blue > green + 20;
    if (std::string(colour) == "orange") return red > green + 40 && green > blue + 40;
    return red > 235 && green > 235 && blue > 235;  // white
  };
  const std::map<std::string, const char*> colours = {
      {"Main Street", "blue"}, {"Side Street", "orange"}, {"all streams", "ink"}};
  std::size_t checked = 0;
  for (const auto& at : waits) {
    for (const auto& line : at.second) {
      // Only where the other lines and their bands keep clear of this one.
      bool clear = true;
      for (const auto& other : at.second) {
        const double gap = std::fabs(y(other.second.first) - y(line.second.first));
        if (other.first != line.first && gap < 14) clear = false;
      }
      if (!clear) continue;
      EXPECT_TRUE(is(picture.At(x(at.first), y(line.second.first)), colours.at(line.first)))
          << line.first << " at " << at.first;
      ++checked;
    }
  }
  EXPECT_GT(checked, 12u);
  // The band of the side street, half a spread off its line, is tinted, not white.
  const auto side = waits[5]["Side Street"];
  const png_byte* band = picture.At(x(5) + 6, y(side.first + side.second * 0.6));
  EXPECT_FALSE(is(band, "white")) << "no band";
  EXPECT_FALSE(is(band, "orange")) << "the band is the line's colour, not a tint of it";
  // The circle around the lowest point, 8 pixels out, is ink.
  EXPECT_EQ(lowest, Attribute(svg, "data-value", svg.find("class=\"lowest\"")));
  const double centre = y(waits[lowest]["all streams"].first);
  EXPECT_TRUE(is(picture.At(x(lowest), centre - 8), "ink") ||
              is(picture.At(x(lowest), centre - 7), "ink"))
      << "no circle";
}

// The controller as it ran, from the example's log, is the first column; every plan runs on
// the log's detections as junctra-scenario --events writes them, and each part of the work
// holds the as-run or some runs of junctra, merged into what the whole command prints.
TEST_F(CompareProgramTest, TheControllersRunComesFirstBesideThePlansOnItsDetections) {
  CopyExampleLog(f_directory);
  const std::string log = std::string(kExampleLogOptions) + " ";
  ASSERT_EQ(0, Compare(log + "--format csv main-street side10.ixc")) << Err();
  const auto records = CsvRecords(Out());
  ASSERT_EQ(9u, records.size());
  EXPECT_EQ("as run", records[0].at("plan"));
  EXPECT_EQ("533", records[0].at("vehicles"));
  EXPECT_EQ("", records[0].at("delay_per_vehicle_s_difference"));
  EXPECT_EQ("main-street", records[3].at("plan"));
  // The differences are from the as-run.
  EXPECT_NEAR(std::stod(records[3].at("delay_per_vehicle_s")) -
                  std::stod(records[0].at("delay_per_vehicle_s")),
              std::stod(records[3].at("delay_per_vehicle_s_difference")), 1e-9);

  // The plans' figures are those of the same plans on the scenario of the log's detections,
  // from the second of the log's first row kept, a phase event.
  ASSERT_EQ(0, RunShell("cd " + ShellWord(f_directory.Path().string()) + " && " +
                        ShellWord(JUNCTRA_SCENARIO_BINARY) +
                        " --events controller.csv "
                        "--detectors detector-config.csv --phases phases.csv --functions "
                        "Advance --from '2026-12-22 07:00:00' >log.txt 2>/dev/null"));
  ASSERT_EQ(0, Compare("--format csv --scenario log.txt main-street side10.ixc")) << Err();
  const auto on_scenario = CsvRecords(Out());
  ASSERT_EQ(6u, on_scenario.size());
  for (std::size_t row = 0; row < 6; ++row) {
    for (const auto& [name, value] : on_scenario[row]) {
      if (name.size() > 11 && name.compare(name.size() - 11, 11, "_difference") == 0) continue;
      EXPECT_EQ(value, records[row + 3].at(name)) << name << " of row " << row;
    }
  }

  // The as-run's figures are junctra-report's of the same log, to its decimals.
  ASSERT_EQ(0, RunShell("cd " + ShellWord(f_directory.Path().string()) + " && " +
                        ShellWord(JUNCTRA_REPORT_BINARY) + " " + log +
                        "--format csv >report.csv 2>/dev/null"));
  const auto report = CsvRecords(f_directory.Read("report.csv"));
  ASSERT_EQ(3u, report.size());
  for (std::size_t row = 0; row < 3; ++row) {
    for (const char* figure :
         {"delay_per_vehicle_s", "arrivals_on_green", "mean_wait_for_green_s"}) {
      EXPECT_NEAR(std::stod(records[row].at(figure)), std::stod(report[row].at(figure)), 0.0501)
          << figure << " of row " << row;
    }
  }

  // Shards: the as-run is the work's first cell, one more than the plans' runs.
  const std::string sweep = log + "--green 'Side green=10:20:10' main-street side10.ixc";
  std::string files;
  for (int part = 1; part <= 4; ++part) {
    ASSERT_EQ(0, Compare("--shard " + std::to_string(part) + "/4 " + sweep)) << Err();
    f_directory.Write("part-" + std::to_string(part) + ".json", Out());
    files += " part-" + std::to_string(part) + ".json";
  }
  for (const char* format : {"text", "csv", "json"}) {
    ASSERT_EQ(0, Compare(std::string("--format ") + format + " " + sweep)) << Err();
    const std::string whole = Out();
    ASSERT_EQ(0, Compare(std::string("--merge --format ") + format + files)) << Err();
    EXPECT_EQ(whole, Out()) << format;
  }
  // The controller ran once: the same figures at every point of the sweep.
  ASSERT_EQ(0, Compare("--format csv " + sweep));
  const auto swept = CsvRecords(Out());
  ASSERT_LT(3u, swept.size());
  EXPECT_EQ(swept[0].at("delay_per_vehicle_s"), swept[3].at("delay_per_vehicle_s"));
  EXPECT_EQ("as run", swept[3].at("plan"));

  EXPECT_EQ(64, Compare(log + "--demand demand.csv main-street"));
  EXPECT_EQ("junctra-compare: --demand excludes --log (see junctra-compare --help)\n", Err());
}

}  // namespace
}  // namespace junctra::tools
