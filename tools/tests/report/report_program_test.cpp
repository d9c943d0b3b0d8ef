// The two programs as a user runs them: junctra-check with its default files, and
// junctra-report on junctra's own run of the example, its diagram drawn by headless
// Chromium and read back pixel by pixel.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/workload.h"
#include "code/siglist.h"
#include "tools/lib/input/run_reader.h"
#include "tools/tests/support/browser.h"
#include "tools/tests/support/example.h"
#include "tools/tests/support/scratch.h"
#include "tools/tests/support/svg_attributes.h"

namespace junctra::tools {
namespace {

// Quotes the binary alone. The arguments reach the shell as they stand, so a case can hold several
// options, quoted names and redirections, and has to quote for itself what the shell would split.
std::string Command(const char* binary, const std::string& arguments) {
  return ShellWord(binary) + " " + arguments;
}

// Runs junctra-report with `directory` as its working directory, so that relative names in the
// arguments are found there, and returns its exit status. The run.out file has to exist even for a
// report that does not read it, because the shell does not start a command whose input it cannot
// open. Each call replaces report.out and report.err, so a test reads them before its next call.
int Report(const ScratchDirectory& directory, const std::string& arguments) {
  return RunShell("cd " + ShellWord(directory.Path().string()) + " && " +
                  Command(JUNCTRA_REPORT_BINARY, arguments) + " <run.out >report.out 2>report.err");
}

TEST(ReportProgramTest, ReportsTheExampleRun) {
  ScratchDirectory directory;
  RunExample(directory);
  ASSERT_EQ(0, Report(directory, "--config mainmapl.ixc --scenario scenario.txt"))
      << directory.Read("report.err");
  // The figures follow from the plan: Main green holds 30 s of green and 10 s of amber, and Side
  // green starts at 40 and holds 20 s of green, which makes the end 60. Side Street's detection at
  // 0 meets red and waits 40 s. With the 2 s of start-up its vehicle is delayed 42 s, and 42 /
  // 3600 rounds to the 0.012 vehicle hours. The whole text is compared, so a change of a column's
  // width shows here too.
  EXPECT_EQ(
      "Run from 0 to 60 s (the last green's end from mainmapl.ixc)\n"
      "\n"
      "stream       detections  detections_at_red  greens  mean_wait_for_green_s  "
      "longest_wait_for_green_s  unserved_detections  green_s  amber_s  red_s\n"
      "Main Street           0                  0       1                      -  "
      "                       -                    0       30       10     20\n"
      "Side Street           1                  1       1                   40.0  "
      "                      40                    0       20        0     40\n"
      "all streams           1                  1       -                   40.0  "
      "                      40                    0        -        -      -\n"
      "\n"
      // The vehicle leaves 2 s after Side green's green starts, the start-up lost time.
      "stream       vehicles  delay_per_vehicle_s  total_delay_veh_h  delay_p95_s  "
      "longest_queue_veh  longest_queue_at_s  arrivals_on_green  split_failures  "
      "split_failure_share  unserved_vehicles  los\n"
      "Main Street         0                    -              0.000            -  "
      "                0                   -                  -               0  "
      "              0.000                  0    -\n"
      "Side Street         1                 42.0              0.012           42  "
      "                1                   0              0.000               0  "
      "              0.000                  0    D\n"
      "all streams         1                 42.0              0.012           42  "
      "                1                   0              0.000               0  "
      "                  -                  0    D\n"
      "\n"
      "phase       runs  time_s  greens  shortest_green_s  mean_green_s  longest_green_s  "
      "mean_split_s\n"
      "Main green     1      30       1                30          30.0               30  "
      "        40.0\n"
      "Side green     1      30       1                20          20.0               20  "
      "           -\n"
      "\n"
      "cycle_phase  cycles  mean_cycle_s  shortest_cycle_s  longest_cycle_s\n"
      "Main green        0             -                 -                -\n",
      directory.Read("report.out"));

  // A phase of the plan that never ran is listed, with no runs, when the plan is given.
  directory.Write("starved.ixc",
                  "2\nMain Street\nSide Street\n3\nMain green\n*\n30 10\ngreen\nred\n"
                  "Side green\n20 10\nred\ngreen\nAll red\n5 0\nred\nred\n");
  // The run is still the example's. The new plan keeps the run's two streams, since a
  // configuration with other streams is refused, and adds All red, which no heading of the run
  // names.
  ASSERT_EQ(0, Report(directory, "--config starved.ixc")) << directory.Read("report.err");
  EXPECT_NE(std::string::npos,
            directory.Read("report.out")
                .find("\nAll red        0       0       0                 -             -  "
                      "              -             -\n"))
      << directory.Read("report.out");

  // Without the configuration the run ends with its last heading; without the scenario
  // there are no arrival times, and the report says so.
  ASSERT_EQ(0, Report(directory, ""));
  // With no green times to add, the end falls back from 60 to 40, the time of Side green's
  // heading. The comparison covers the lines before the first blank one; the + 1 keeps the line
  // end of the last of them.
  const std::string report = directory.Read("report.out");
  EXPECT_EQ(
      "Run from 0 to 40 s (the end is the last heading's time: give --config for the last "
      "green's end)\n"
      "No delay figures: without --scenario there are no arrival times\n",
      report.substr(0, report.find("\n\n") + 1));
}

// With no thread to be had (each thread's stack larger than the memory allowed), the report
// reads the scenario and draws the diagram in its own turn, to the same bytes.
TEST(ReportProgramTest, WritesTheSameBytesWhenNoThreadCanStart) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory needs more than the limit leaves";
#endif
  // Both limits count in units of 1024 bytes, so a new thread would ask for a stack of about 2.9
  // GiB where the whole address space may hold 1.9 GiB.
  const std::string kNoThread = "ulimit -s 3000000 && ulimit -v 2000000";
  // Tries the limits in a subshell first. Where a hard limit forbids such a stack the shell itself
  // would fail, and the test would blame the report for it.
  if (RunShell("(" + kNoThread + ") 2>/dev/null") != 0) GTEST_SKIP() << "no such limits here";
  ScratchDirectory directory;
  RunExample(directory);
  const std::string arguments = "--config mainmapl.ixc --scenario scenario.txt --svg run.svg";
  ASSERT_EQ(0, Report(directory, arguments)) << directory.Read("report.err");
  // The run without limits is the reference. Its text and diagram have to be read now, because the
  // limited run below writes to the same two files.
  const std::string text = directory.Read("report.out");
  const std::string diagram = directory.Read("run.svg");
  // The limits are set between the cd and the program, in the shell that starts it, so the report
  // inherits them and the test's own process keeps its memory. Report has no place for such a
  // step, hence the command written out here.
  ASSERT_EQ(
      0, RunShell("cd " + ShellWord(directory.Path().string()) + " && " + kNoThread + " && " +
                  Command(JUNCTRA_REPORT_BINARY, arguments) + " <run.out >report.out 2>report.err"))
      << directory.Read("report.err");
  EXPECT_EQ(text, directory.Read("report.out"));
  EXPECT_EQ(diagram, directory.Read("run.svg"));
}

// The statuses tell two kinds of refusal apart: 64 for a command line that is wrong in itself, 2
// for an input or a value that cannot be read or does not fit this run.
TEST(ReportProgramTest, RefusesInputsThatAreNotTheRunsOwn) {
  ScratchDirectory directory;
  RunExample(directory);
  directory.Write("other.ixc", "1\nMain Street\n1\nGo\n5 5\ngreen\n");
  directory.Write("late.txt", "\n\n45 Side Street\n");
  const struct {
    const char* arguments;
    int status;
    const char* error;
  } kCases[] = {
      {"--config other.ixc", 2,
       "junctra-report: other.ixc: the configuration's streams are not the run's\n"},
      {"--config missing.ixc", 2,
       "missing.ixc: error: cannot open the configuration file\n"
       "junctra-report: missing.ixc: junctra does not load this configuration\n"},
      {"--scenario missing.txt", 2, "junctra-report: missing.txt: cannot open the scenario\n"},
      // Read as a scenario, other.ixc holds events for Main Street and Go at second 1. The
      // scenario's line comes first, the detection's line of the run's output after it.
      {"--scenario other.ixc", 2,
       "junctra-report: other.ixc: line 1: the scenario's events due at 1 are not the "
       "detections the run replays there (line 7 of standard input)\n"},
      {"--scenario late.txt", 2,
       "junctra-report: late.txt: line 3: the scenario's event due at 45 cannot be replayed in "
       "the interval that starts at 0 (line 7 of standard input)\n"},
      {"--scenario /dev/null", 2,
       "junctra-report: /dev/null: the run replays 1 detection, more than the scenario's 0 "
       "events\n"},
      {"--svg", 64, nullptr},
      {"--colour", 64, nullptr},
      {"--format xml", 64,
       "junctra-report: --format: xml not in {text,csv,json} (see junctra-report --help)\n"},
      {"--period 0", 64,
       "junctra-report: --period: '0' is no length of time of at least 1 second (see "
       "junctra-report --help)\n"},
      {"--period 1:75", 64,
       "junctra-report: --period: '1:75' is no length of time of at least 1 second (see "
       "junctra-report --help)\n"},
      {"--table phases", 64,
       "junctra-report: --table: a table is chosen for --format csv only (see junctra-report "
       "--help)\n"},
      {"--format csv --table periods", 64,
       "junctra-report: --table: the table of periods needs --period (see junctra-report "
       "--help)\n"},
      {"--format csv --table cycles", 64,
       "junctra-report: --table: cycles not in {streams,phases,periods,run} (see "
       "junctra-report --help)\n"},
      {"--clock 7:60", 64,
       "junctra-report: --clock: not seconds, h:mm or h:mm:ss: 7:60 (see junctra-report "
       "--help)\n"},
      {"--clock 9223372036854775800", 2,
       "junctra-report: --clock 2562047788015215:30:00: the run's end would be later than "
       "the latest time of day\n"},
  };
  // The last case works at the edge of a signed 64-bit count of seconds: 9223372036854775800 is 7
  // below the largest value, and the run's end, 40 s later, would go past it. The message still
  // shows the start as a time of day.
  for (const auto& test : kCases) {
    EXPECT_EQ(test.status, Report(directory, test.arguments)) << test.arguments;
    // A null error stands for a case whose status alone is checked; the message is left open
    // there.
    if (test.error) {
      EXPECT_EQ(test.error, directory.Read("report.err")) << test.arguments;
    }
  }
  // Replaces the example's run, so this has to come after the cases above, which read it. The text
  // is not a heading or a detection, and the message names standard input because the report knows
  // no file name for it.
  directory.Write("run.out", "Cannot Open Intersection Configuration File\n");
  EXPECT_EQ(2, Report(directory, ""));
  EXPECT_EQ("junctra-report: standard input: line 1: not a line of junctra's standard output\n",
            directory.Read("report.err"));
}

// Runs the report in `directory` on what the shell command `input` writes.
int ReportOn(const ScratchDirectory& directory, const std::string& input,
             const std::string& arguments) {
  // The status is that of the report, the last command of the pipe, and not that of `input`, which
  // may be cut off by a closed pipe when the report stops reading early. An `input` of several
  // commands needs its own parentheses, or the pipe would take the last of them alone.
  return RunShell("cd " + ShellWord(directory.Path().string()) + " && " + input + " | " +
                  Command(JUNCTRA_REPORT_BINARY, arguments) + " >report.out 2>report.err");
}

TEST(ReportProgramTest, RefusesUntrustedInputAtItsFirstBadLine) {
  ScratchDirectory directory;
  const struct {
    const char* input;
    const char* error;
  } kCases[] = {
      // Times past the clock's reach would overflow the figures and the diagram.
      {"printf '11529215046068469760 : p\\n11529215046068469760 : p\\n"
       "9223372036854775807 : q\\n9223372036854775807 : q\\n'",
       "line 1: a time later than junctra's clock can show"},
      // Endless or binary input fails within its first line, in that line's memory.
      {"cat /dev/zero", "line 1: longer than any line junctra writes"},
      {"head -c 1000000000 /dev/zero", "line 1: longer than any line junctra writes"},
      {"(printf '   0 : P\\n'; yes)", "line 2: not a line of junctra's standard output"},
  };
  for (const auto& test : kCases) {
    EXPECT_EQ(2, ReportOn(directory, test.input, "--svg x.svg")) << test.input;
    EXPECT_EQ(std::string("junctra-report: standard input: ") + test.error + "\n",
              directory.Read("report.err"))
        << test.input;
    // A refused input leaves no trace: standard output stays empty and the diagram's file is not
    // even created, so nobody takes half a result for a whole one.
    EXPECT_EQ("", directory.Read("report.out")) << test.input;
    EXPECT_FALSE(std::filesystem::exists(directory.File("x.svg"))) << test.input;
  }
}

// Status 74 stands for output that could not be written, as against 2 for input. Writing to
// /dev/full fails with the system's message for a full disk, which gives the test that error
// without filling one.
TEST(ReportProgramTest, SaysWhyItsOutputCouldNotBeWritten) {
  ScratchDirectory directory;
  RunExample(directory);
  const struct {
    const char* command;
    int status;
    const char* error;
  } kCases[] = {
      {"<run.out >/dev/full", 74,
       "junctra-report: cannot write standard output: No space left on device\n"},
      {"--svg /dev/full <run.out >report.out", 74,
       "junctra-report: /dev/full: cannot write the diagram: No space left on device\n"},
      {"--svg missing/x.svg <run.out >report.out", 74,
       "junctra-report: missing/x.svg: cannot write the diagram: No such file or directory\n"},
      // The tables are lost as well as the diagram: both losses are told.
      {"--svg . <run.out >/dev/full", 74,
       "junctra-report: .: cannot write the diagram: Is a directory\n"
       "junctra-report: cannot write standard output: No space left on device\n"},
  };
  for (const auto& test : kCases) {
    // Removes what an earlier case left, so that the tables found below can have been written by
    // this case alone.
    std::filesystem::remove(directory.File("report.out"));
    // The commands bring their own redirections. Report would add its >report.out after them, and
    // as the shell applies redirections in order, that would undo a case's >/dev/full.
    EXPECT_EQ(test.status, RunShell("cd " + ShellWord(directory.Path().string()) + " && " +
                                    Command(JUNCTRA_REPORT_BINARY, test.command) + " 2>report.err"))
        << test.command;
    EXPECT_EQ(test.error, directory.Read("report.err")) << test.command;
    // A diagram that cannot be written loses nothing of the tables.
    if (std::string(test.command).find(">report.out") != std::string::npos) {
      // The first line has to stand at the very start of the file, at position 0. It says 40 and
      // not 60 because these cases give no --config.
      EXPECT_EQ(0u, directory.Read("report.out").find("Run from 0 to 40 s")) << test.command;
    }
  }
}

TEST(ReportProgramTest, RefusesQueueSettingsThatDoNotFitTheRun) {
  ScratchDirectory directory;
  RunExample(directory);
  // The two files differ in the case of one name. Names of streams have to match exactly; a near
  // match is offered in the message but not taken.
  directory.Write("queues.csv", "stream,lanes\nside street,2\n");
  directory.Write("good.csv", "stream,lanes\nSide Street,2\n");
  const struct {
    const char* arguments;
    int status;
    const char* error;  // the first line of standard error, after the program's name
  } kCases[] = {
      {"--scenario scenario.txt --queue-file queues.csv", 2,
       "queues.csv:2: error: 'side street' is no stream of the run; did you mean 'Side "
       "Street'?"},
      {"--queue-file missing.csv", 2, "missing.csv: error: cannot open: No such file or directory"},
      {"--lanes 0", 64,
       "--lanes: '0' is not a whole number from 1 to 100 (see junctra-report --help)"},
      {"--start-up-lost-time 2,5", 64, ""},
      {"--scenario scenario.txt --config mainmapl.ixc --queue-file good.csv --lanes 3 "
       "--saturation-flow 1800 --start-up-lost-time 1.5 --clearance-lost-time 3",
       0, ""},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.arguments);
    EXPECT_EQ(test.status, Report(directory, test.arguments));
    const std::string error = directory.Read("report.err");
    // An accepted set of options must leave standard error empty, so a stray warning fails the
    // last case as well.
    if (test.status == 0) {
      EXPECT_EQ("", error);
    }
    // An empty error in a refused case, as for 2,5, leaves the wording open and checks the status
    // alone.
    if (*test.error) {
      EXPECT_EQ("junctra-report: " + std::string(test.error), error.substr(0, error.find('\n')));
    }
  }
}

// The diagram never takes the place of a file the report reads.
TEST(ReportProgramTest, RefusesADiagramOverAnInput) {
  ScratchDirectory directory;
  RunExample(directory);
  // Kept for the end of the test, where the plan on the disk must still be the same text.
  const std::string plan = directory.Read("mainmapl.ixc");
  const struct {
    const char* arguments;
    // The name the message gives the input, which need not be the one given to --svg or --pcd:
    // ./scenario.txt is reported as scenario.txt, and run.out as /dev/stdin, since the report
    // receives it as standard input. Comparing the names as text would find neither of these.
    const char* input;
  } kCases[] = {
      {"--config mainmapl.ixc --svg mainmapl.ixc", "mainmapl.ixc"},
      {"--scenario scenario.txt --svg ./scenario.txt", "scenario.txt"},
      {"--svg run.out", "/dev/stdin"},
      {"--config mainmapl.ixc --scenario scenario.txt --pcd mainmapl.ixc", "mainmapl.ixc"},
      {"--scenario scenario.txt --pcd run.out", "/dev/stdin"},
  };
  for (const auto& test : kCases) {
    EXPECT_EQ(64, Report(directory, test.arguments)) << test.arguments;
    EXPECT_NE(std::string::npos, directory.Read("report.err")
                                     .find(std::string(" is the input ") + test.input +
                                           ": the diagram would overwrite it"))
        << directory.Read("report.err");
  }
  // Nor does one diagram take the place of the other.
  for (const char* pcd : {"run.svg", "./run.svg"}) {
    // An empty run.svg is there before each run, so that both spellings of the name lead to one
    // existing file.
    directory.Write("run.svg", "");
    EXPECT_EQ(64,
              Report(directory, std::string("--scenario scenario.txt --svg run.svg --pcd ") + pcd))
        << pcd;
    EXPECT_EQ(std::string("junctra-report: --pcd ") + pcd +
                  " is also --svg's file: one diagram would overwrite the other (see "
                  "junctra-report --help)\n",
              directory.Read("report.err"));
  }
  // Opening a file for writing empties it at once, so a refusal that came after the opening would
  // already have cost the input. The plan must be unchanged, and the run must still hold its
  // headings.
  EXPECT_EQ(plan, directory.Read("mainmapl.ixc"));
  EXPECT_NE(std::string::npos, directory.Read("run.out").find("Main green"));
}

TEST(ReportProgramTest, ReadsARunWithoutStreamsWhosePhasesAreNamedLikeDetections) {
  // Without streams, no stream line tells a heading from a detection of the same text:
  // the plan's green times do. The scenario's events at 2 and 4 are replayed.
  const struct {
    // The configuration junctra runs: 0 streams, the number of phases, then for each phase its
    // name and a line with its times, the green first.
    const char* plan;
    // The table the report must contain. In the first case the phase runs five times for 1 s, 5 s
    // in all, which reaches past the last event at 4. In the second, a takes no time and b takes 3
    // s, so a is shown at 0, 3 and 6 and b at 0 and 3, which gives 3 and 2 runs.
    const char* phases;
  } kCases[] = {
      {"0\n1\nVehicle Waiting on a\n1 5\n",
       "phase                 runs  time_s  greens  shortest_green_s  mean_green_s  "
       "longest_green_s  mean_split_s\n"
       "Vehicle Waiting on a     5       5       5                 1           1.0  "
       "              1           1.0\n"},
      // A green of no time holds no detection: the line after it is the next heading.
      {"0\n2\nVehicle Waiting on a\n0 0\nVehicle Waiting on b\n3 0\n",
       "phase                 runs  time_s  greens  shortest_green_s  mean_green_s  "
       "longest_green_s  mean_split_s\n"
       "Vehicle Waiting on a     3       0       2                 0           0.0  "
       "              0           0.0\n"
       "Vehicle Waiting on b     2       6       2                 3           3.0  "
       "              3           3.0\n"},
  };
  for (const auto& test : kCases) {
    ScratchDirectory directory;
    directory.Write("mainmapl.ixc", test.plan);
    directory.Write("scenario.txt", "2 a\n2 b\n4 a\n");
    // junctra is given no arguments: it finds mainmapl.ixc and scenario.txt by name in the
    // directory it starts in, which is why the files are written under these names.
    ASSERT_EQ(0, RunShell("cd " + ShellWord(directory.Path().string()) + " && " +
                          ShellWord(JUNCTRA_BINARY) + " >run.out </dev/null"));
    ASSERT_EQ(0, Report(directory, "--config mainmapl.ixc --scenario scenario.txt"))
        << test.plan << directory.Read("report.err");
    const std::string report = directory.Read("report.out");
    // The scenario's three events, two at 2 and one at 4, all count here, as the plan has no
    // stream to own them. A detection taken for a heading would lower this number and raise the
    // runs in the table below.
    EXPECT_NE(std::string::npos, report.find("Detections under a name no stream has: 3\n"))
        << report;
    EXPECT_NE(std::string::npos, report.find(test.phases)) << report;
  }
}

// The signal colour a pixel shows, judged loosely so that colour management and
// anti-aliasing do not matter: "green", "amber", "red" or "other".
std::string Colour(const png_byte* pixel) {
  // A null pointer gets a word of its own: the checks after the run's end expect "other", and a
  // point without a pixel must not pass for that.
  if (!pixel) return "outside";
  const int red = pixel[0];
  const int green = pixel[1];
  const int blue = pixel[2];
  // The three tests exclude one another, so their order does not matter: green must exceed red by
  // more than 50 in the first and stay below it in the second, and the third wants green under 100
  // where the others want more than 110 or 120. For example 40, 170, 80 is green, as 170 exceeds
  // both 90 and 130, and 240, 170, 20 is amber.
  if (green > 110 && green > red + 50 && green > blue + 50) return "green";
  if (red > 200 && green > 120 && green < red && blue < 90) return "amber";
  if (red > 150 && green < 100 && blue < 100) return "red";
  return "other";
}

// The pixel geometry of a timing diagram, from its data- attributes.
struct DiagramGeometry : TimeScale {
  explicit DiagramGeometry(const std::string& diagram) : TimeScale(diagram), svg(diagram) {}
  // The middle of the bars of `stream`.
  double RowMiddle(const std::string& stream) const {
    // The attributes are looked up from the place of the stream's own data-stream onwards; from
    // the top of the file another row's could be found first. A bar with its top at 100 and a
    // height of 20 gives 110. The name is searched for as plain text, so it must stand in the file
    // just as it is given, with no character escaped.
    const std::size_t row = svg.find("data-stream=\"" + stream + "\"");
    EXPECT_NE(std::string::npos, row) << stream;
    return Attribute(svg, "data-bar-top", row) + Attribute(svg, "data-bar-height", row) / 2;
  }

  // Refers to the caller's string and does not copy it. The diagram's text has to outlive the
  // geometry, so give it a named string, not the result of a Read in the same expression.
  const std::string& svg;
};

TEST(ReportProgramTest, DiagramOfTheExampleDrawsInABrowser) {
  const std::string chromium = FindChromium();
  if (chromium.empty()) {
    GTEST_SKIP() << "chromium is not on PATH: install Debian's chromium package "
                    "(scripts/install-deps does when it is missing)";
  }
  ScratchDirectory directory;
  RunExample(directory);
  ASSERT_EQ(0, Report(directory, "--config mainmapl.ixc --scenario scenario.txt --svg run.svg"))
      << directory.Read("report.err");
  const std::string svg = directory.Read("run.svg");
  // The size is rounded up, so 640.2 becomes 641, and 20 pixels are added to keep the right and
  // lower edges of the drawing inside the window.
  const long window_width = std::lround(std::ceil(Attribute(svg, "width"))) + 20;
  const long window_height = std::lround(std::ceil(Attribute(svg, "height"))) + 20;

  Picture picture;
  ASSERT_TRUE(TakeScreenshot(chromium, directory, "run.svg", std::max(window_width, 800L),
                             std::max(window_height, 400L), &picture))
      << "chromium failed";

  const DiagramGeometry geometry(svg);
  const double main_street = geometry.RowMiddle("Main Street");
  const double side_street = geometry.RowMiddle("Side Street");
  // Half a second in from each change, where no edge can blur the colour.
  for (double time = 0.5; time < 60; time += 1) {
    // The expected colours are worked out from the plan and not read from the diagram: Main Street
    // is green to 30, amber to 40 and red to 60, and Side Street turns from red to green at 40.
    // The loop takes 60 samples of each row, at 0.5, 1.5 and so on to 59.5.
    const char* main_colour = time < 30 ? "green" : time < 40 ? "amber" : "red";
    EXPECT_EQ(main_colour, Colour(picture.At(geometry.X(time), main_street)))
        << "Main Street at " << time;
    EXPECT_EQ(time < 40 ? "red" : "green", Colour(picture.At(geometry.X(time), side_street)))
        << "Side Street at " << time;
  }
  // Half a second past the end the row must show no signal: a last bar drawn too long would be
  // caught here.
  EXPECT_EQ("other", Colour(picture.At(geometry.X(60.5), main_street))) << "after the end";
}

TEST(ReportProgramTest, TheWindowLimitsTheFiguresAndTheDiagram) {
  ScratchDirectory directory;
  RunExample(directory);
  // Status 64 goes with windows that are wrong whatever the run, such as 10 to 10, and 2 with
  // those that need the run to judge them. As h:mm, 2:00 means 7200 s, past the end at 60. The
  // window to 50 is refused because without --config the run ends at 40, though the same --to is
  // accepted further down with the plan given.
  const struct {
    const char* arguments;
    int status;
    const char* error;  // the first line on standard error
  } kCases[] = {
      {"--svg run.svg --from 1:7", 64,
       "junctra-report: --from: not seconds, h:mm or h:mm:ss: 1:7 (see junctra-report --help)"},
      {"--svg run.svg --to=-5", 64,
       "junctra-report: --to: not seconds, h:mm or h:mm:ss: -5 (see junctra-report --help)"},
      {"--svg run.svg --from 10 --to 10", 64,
       "junctra-report: --from: the window must start before --to (see junctra-report --help)"},
      {"--config mainmapl.ixc --svg run.svg --to 2:00", 2,
       "junctra-report: --to 2:00:00 (7200 s) is after the run's end, 60 s"},
      {"--config mainmapl.ixc --svg run.svg --from 60", 2,
       "junctra-report: --from 60 s is not before the run's end, 60 s"},
      {"--svg run.svg --to 50", 2, "junctra-report: --to 50 s is after the run's end, 40 s"},
      // With a clock, the window is in times of day, and so are the messages.
      {"--clock 7:00 --to 6:59", 2,
       "junctra-report: --to 6:59:00 is not after the run's start, 7:00:00"},
      {"--config mainmapl.ixc --clock 7:00 --from 7:01", 2,
       "junctra-report: --from 7:01:00 is not before the run's end, 7:01:00"},
  };
  for (const auto& test : kCases) {
    EXPECT_EQ(test.status, Report(directory, test.arguments)) << test.arguments;
    const std::string error = directory.Read("report.err");
    EXPECT_EQ(test.error, error.substr(0, error.find('\n'))) << test.arguments;
    // The shell empties report.out at the start of each call, so text found here could not be left
    // over from the case before.
    EXPECT_EQ("", directory.Read("report.out")) << test.arguments << ": nothing is written";
  }
  // The two bounds are written in different forms on purpose, h:mm:ss and plain seconds; without
  // --clock both count from the run's start.
  ASSERT_EQ(0, Report(directory, "--config mainmapl.ixc --svg run.svg --from 0:00:10 --to 50"))
      << directory.Read("report.err");
  const std::string svg = directory.Read("run.svg");
  EXPECT_EQ(10, Attribute(svg, "data-start"));
  EXPECT_NE(std::string::npos, svg.find("Signal timing, 10 to 50 s, of a run from 0 to 60 s"));
  // The tables cover the same stretch: Side Street's detection at 0 lies before it, and
  // Main green's green ends 20 s into it.
  const std::string report = directory.Read("report.out");
  EXPECT_EQ(
      "Figures from 10 to 50 s of a run from 0 to 60 s (the last green's end from "
      "mainmapl.ixc)",
      report.substr(0, report.find('\n')));
  EXPECT_NE(std::string::npos,
            report.find("\nSide Street           0                  0       1  "))
      << report;
  // Main green began at 0, before the window, so it counts as no run and no green of the window,
  // yet its time inside is kept: from 10 to 30, that is 20 s.
  EXPECT_NE(std::string::npos, report.find("\nMain green     0      20       0  ")) << report;

  // With a clock, times of day: in the window, the tables' first line, and the axis.
  ASSERT_EQ(0, Report(directory,
                      "--config mainmapl.ixc --svg run.svg --clock 12:29:40 --from 12:29:50 "
                      "--format csv --table run"))
      << directory.Read("report.err");
  // The clock puts the run's 60 s from 12:29:40 to 12:30:40, so 12:29:50 is second 10. The first
  // two columns stay in seconds of the run, and the next two give the same bounds as times of day.
  // No cycle was completed, so the three cycle lengths are empty fields, and the rows end with a
  // carriage return and a line feed.
  EXPECT_EQ(
      "start_s,end_s,start_clock,end_clock,run_start_s,run_end_s,lost_detections,cycle_phase,"
      "cycles,mean_cycle_s,shortest_cycle_s,longest_cycle_s,end_note,queue_note\r\n"
      "10,60,12:29:50,12:30:40,0,60,0,Main green,0,,,,the last green's end from mainmapl.ixc,"
      "No delay figures: without --scenario there are no arrival times\r\n",
      directory.Read("report.out"));
  const std::string clock_svg = directory.Read("run.svg");
  EXPECT_NE(std::string::npos,
            clock_svg.find("Signal timing, 12:29:50 to 12:30:40, of a run from 12:29:40 to "
                           "12:30:40"));
  // The ticks follow the clock and not the run: 12:30:00 is second 20 of the run, where an axis
  // counted from the start would have no whole minute.
  EXPECT_NE(std::string::npos, clock_svg.find(">12:30:00</text>")) << "a tick on the minute";
}

TEST(ReportProgramTest, DrawsTheCoordinationDiagramOfTheStreamsNamed) {
  ScratchDirectory directory;
  RunExample(directory);
  const struct {
    const char* arguments;
    int status;
    const char* error;  // on standard error
  } kCases[] = {
      {"--pcd pcd.svg", 64,
       "junctra-report: --pcd requires --scenario (see junctra-report --help)\n"},
      {"--stream 'Side Street'", 64,
       "junctra-report: --stream requires --pcd (see junctra-report --help)\n"},
      {"--scenario scenario.txt --pcd pcd.svg --stream 'side street'", 2,
       "junctra-report: --stream 'side street' is no stream of the run; did you mean 'Side "
       "Street'?\n"},
      {"--scenario scenario.txt --pcd /dev/full", 74,
       "junctra-report: /dev/full: cannot write the coordination diagram: No space left on "
       "device\n"},
  };
  for (const auto& test : kCases) {
    EXPECT_EQ(test.status, Report(directory, test.arguments)) << test.arguments;
    // The whole of standard error is compared, so a second message after the expected one fails
    // the case too.
    EXPECT_EQ(test.error, directory.Read("report.err")) << test.arguments;
  }
  // Every stream by default, in the run's order; those named, in their order.
  const struct {
    const char* arguments;
    std::vector<std::string> panels;
    // Ends with the < of the tag that follows, which makes the match cover the end of the title.
    // For the drawing without a window this shows that no words about a longer run come after "0
    // to 60 s".
    const char* title;
  } kDrawings[] = {
      {"", {"Main Street", "Side Street"}, "Coordination diagram, 0 to 60 s<"},
      {"--stream 'Side Street' --stream 'Main Street' --from 10 --to 50",
       {"Side Street", "Main Street"},
       "Coordination diagram, 10 to 50 s, of a run from 0 to 60 s<"},
  };
  for (const auto& drawing : kDrawings) {
    ASSERT_EQ(0, Report(directory, std::string("--config mainmapl.ixc --scenario scenario.txt "
                                               "--pcd pcd.svg ") +
                                       drawing.arguments))
        << directory.Read("report.err");
    const std::string svg = directory.Read("pcd.svg");
    std::vector<std::string> panels;
    const std::string key = "<g class=\"panel\" data-stream=\"";
    // Collects the panels' names in the order they stand in the file, so the comparison checks the
    // order as well as the choice. The key ends with the quote that opens the name; the name is
    // what lies between there and the next quote.
    for (std::size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at + 1)) {
      const std::size_t name = at + key.size();
      panels.push_back(svg.substr(name, svg.find('"', name) - name));
    }
    EXPECT_EQ(drawing.panels, panels) << drawing.arguments;
    EXPECT_NE(std::string::npos, svg.find(drawing.title)) << drawing.arguments;
  }
}

// Writes the busy intersection of the benchmark with `events` events, about 1.5 s apart,
// into `directory`, runs junctra there and reports on its run.out with the diagram
// `diagram` and the further `arguments`.
void RunBusyTraffic(const ScratchDirectory& directory, long events) {
  // Stops once run.out is written; the callers run the report themselves with the options they
  // need. A failed ASSERT leaves this function but not the test that called it. The caller's own
  // ASSERT on the report then ends the test, as without run.out the shell cannot start it.
  const Workload workload{"busy", Workload::kBusy, 0, 0, events, Workload::kSpread, 0, 1};
  ASSERT_TRUE(WriteWorkload(workload, directory.Path().string()));
  ASSERT_EQ(0, RunShell("cd " + ShellWord(directory.Path().string()) + " && " +
                        ShellWord(JUNCTRA_BINARY) + " >run.out </dev/null"));
}

TEST(ReportProgramTest, AWeekOfBusyTrafficDrawsUnderTwoMegabytes) {
  ScratchDirectory directory;
  // One event in 1.5 s for a week: 604800 * 2 / 3 is 403200 events. The multiplication has to come
  // first, since 2 / 3 in whole numbers is 0.
  RunBusyTraffic(directory, 7 * 86400 * 2 / 3);
  ASSERT_EQ(0, Report(directory, "--config mainmapl.ixc --scenario scenario.txt --svg week.svg"))
      << directory.Read("report.err");
  const std::string report = directory.Read("report.out");
  // Reads the run's end from the first line, "Run from 0 to ... s": the number starts 4 characters
  // after the place of " to ", and atoll stops at the blank behind it.
  const long long end = std::atoll(report.c_str() + report.find(" to ") + 4);
  // Makes sure that the run really covers the week. A short run would keep the diagram small and
  // the limits below would prove nothing.
  EXPECT_GE(end, 7 * 86400) << report.substr(0, report.find('\n'));
  const std::uintmax_t size = std::filesystem::file_size(directory.File("week.svg"));
  // 2u << 20 is 2097152 bytes. The next check sets the size against the run's own output as well,
  // which must be more than ten times as large.
  EXPECT_LT(size, 2u << 20) << "bytes of SVG";
  EXPECT_GT(std::filesystem::file_size(directory.File("run.out")), 10 * size)
      << "the diagram should be far smaller than the run";
}

// Takes a picture of the SVG `name` in `directory` with headless Chromium, at its own size.
bool Screenshot(const std::string& chromium, const ScratchDirectory& directory,
                const std::string& name, Picture* picture) {
  const std::string svg = directory.Read(name);
  return TakeScreenshot(chromium, directory, name, std::lround(std::ceil(Attribute(svg, "width"))),
                        std::lround(std::ceil(Attribute(svg, "height"))), picture);
}

// The setting that `stream` shows at `time`, and whether it changes within `margin` of it.
SignalSetting SettingAt(const RunLog& log, std::size_t stream, double time, double margin,
                        bool* changes_near) {
  // Walks the headings, which have to be in order of time and at least one, and keeps the last
  // setting that began at or before `time`. A heading that leaves this stream as it was is passed
  // over, so a new phase alone is no change. With time 3600.5 and margin 1, a change at 3601 sets
  // the flag but not the setting, one at 3600 does both, and one at 3599 gives the setting without
  // the flag.
  SignalSetting setting = log.headings.front().settings[stream];
  *changes_near = false;
  for (const RunHeading& heading : log.headings) {
    if (heading.time > time + margin) break;
    if (heading.settings[stream] == setting) continue;
    if (heading.time >= time - margin) *changes_near = true;
    if (heading.time <= time) setting = heading.settings[stream];
  }
  return setting;
}

TEST(ReportProgramTest, DiagramsOfAFourHourRunDrawInABrowser) {
  const std::string chromium = FindChromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not on PATH: install Debian's chromium";
  ScratchDirectory directory;
  // At one event in 1.5 s, 9600 events fill the 14400 s of four hours.
  RunBusyTraffic(directory, 4 * 3600 * 2 / 3);
  ASSERT_EQ(0, Report(directory, "--config mainmapl.ixc --scenario scenario.txt --svg whole.svg"))
      << directory.Read("report.err");
  ASSERT_EQ(0, Report(directory,
                      "--config mainmapl.ixc --scenario scenario.txt --svg window.svg "
                      "--from 1:00 --to 1:10"))
      << directory.Read("report.err");
  RunLog log;
  std::string error;
  std::ifstream run(directory.File("run.out"));
  // The run is read here once more, apart from the report, so that the colours expected below come
  // from junctra's headings and not from the drawing under test.
  ASSERT_TRUE(ReadRunLog(run, &log, &error)) << error;

  // The ten minutes: every stream, half a second at a time, shows the run's own signal
  // wherever it holds for a second either way. Flashing is hatched, so not one colour.
  const std::string window_svg = directory.Read("window.svg");
  Picture window;
  ASSERT_TRUE(Screenshot(chromium, directory, "window.svg", &window)) << "no screenshot";
  const DiagramGeometry window_geometry(window_svg);
  // Indexed by the value of GetState(), so the names have to stand in the order of the signal's
  // states.
  const char* const kColourNames[] = {"green", "amber", "red"};
  std::size_t checked = 0;
  for (std::size_t stream = 0; stream < log.streams.size(); ++stream) {
    const double y = window_geometry.RowMiddle(log.streams[stream]);
    // Steps of 0.5 are exact in a double, so the samples do not drift. Each stream gets 1199 of
    // them, from 3600.5 to 4199.5.
    for (double time = 3600.5; time < 4200; time += 0.5) {
      bool changes_near = false;
      const SignalSetting setting = SettingAt(log, stream, time, 1, &changes_near);
      if (changes_near || setting.IsFlashing()) continue;
      ++checked;
      EXPECT_EQ(kColourNames[setting.GetState()], Colour(window.At(window_geometry.X(time), y)))
          << log.streams[stream] << " at " << time;
    }
  }
  // The loop skips samples near a change or in flashing, and would pass without comparing anything
  // if it skipped them all. At 1199 samples a stream, more than 10000 takes the worth of at least
  // nine streams.
  EXPECT_GT(checked, 10000u);

  // The four hours: on every row that never flashes, each pixel column of the plot shows a
  // signal colour, and nothing is drawn after the end. The axis counts hours and minutes.
  const std::string whole_svg = directory.Read("whole.svg");
  EXPECT_NE(std::string::npos, whole_svg.find(">1:00</text>"));
  EXPECT_NE(std::string::npos, whole_svg.find(">h:mm</text>"));
  Picture whole;
  ASSERT_TRUE(Screenshot(chromium, directory, "whole.svg", &whole)) << "no screenshot";
  const DiagramGeometry whole_geometry(whole_svg);
  // The window's tables: "Figures from 3600 to 4200 s of a run from 0 to END s (...)".
  const std::string report = directory.Read("report.out");
  // The report.out file now belongs to the second report, whose first line holds " to " twice:
  // before the window's end and before the run's. Searching backwards from the line's end finds
  // the second, and the number starts 4 characters on.
  const double end = std::atof(report.c_str() + report.rfind(" to ", report.find('\n')) + 4);
  for (std::size_t stream = 0; stream < log.streams.size(); ++stream) {
    // One flashing heading takes the stream's whole row out of this check, since the hatching
    // would show pixels that are no signal colour.
    bool flashes = false;
    for (const RunHeading& heading : log.headings) {
      flashes = flashes || heading.settings[stream].IsFlashing();
    }
    if (flashes) continue;
    const double y = whole_geometry.RowMiddle(log.streams[stream]);
    // Keeps a pixel away from both ends of the plot, where an edge may be blended with the
    // background. The check asks for some signal colour and not for a given one, as one column may
    // cover several changes.
    for (double x = whole_geometry.X(0) + 1; x < whole_geometry.X(end) - 1; x += 1) {
      EXPECT_NE("other", Colour(whole.At(x, y))) << log.streams[stream] << " at x " << x;
    }
  }
  EXPECT_EQ("other",
            Colour(whole.At(whole_geometry.X(end) + 2, whole_geometry.RowMiddle(log.streams[0]))))
      << "after the end";
}

// The example's controller log: the run the controller made, its figures on the log's
// clock, in tenths of a second, and quarter hours on the clock from the hour.
TEST(ReportProgramTest, ReportsTheControllersRunFromItsLog) {
  ScratchDirectory directory;
  CopyExampleLog(directory);
  const std::string log = std::string(kExampleLogOptions) + "";
  // No standard input is read: it is a terminal, or nothing.
  ASSERT_EQ(0, RunShell("cd " + ShellWord(directory.Path().string()) + " && " +
                        Command(JUNCTRA_REPORT_BINARY, log + " --from '2026-12-22 07:05:30'") +
                        " --period 900 --format csv --table periods </dev/null >report.out "
                        "2>report.err"))
      << directory.Read("report.err");
  std::istringstream periods(directory.Read("report.out"));
  std::vector<std::string> bounds;
  for (std::string line; std::getline(periods, line);) {
    if (line.find(",all,") == std::string::npos) continue;
    // Keeps the period's bounds, in seconds and on the clock, and cuts the row off before the
    // figures, which this test does not look at.
    bounds.push_back(line.substr(0, line.find(",0,all")));
  }
  // The periods lie on the clock's quarter hours and not on the window's start. From 7:05:30 the
  // first is therefore cut to the 570 s up to 7:15:00, and the others have their full 900 s, the
  // last ending at 3270, which is 8:00:00.
  EXPECT_EQ(
      (std::vector<std::string>{"0.0,570.0,7:05:30,7:15:00", "570.0,1470.0,7:15:00,7:30:00",
                                "1470.0,2370.0,7:30:00,7:45:00", "2370.0,3270.0,7:45:00,8:00:00"}),
      bounds);
  // The counts account for the whole log: 549 + 562 + 121 + 1165 + 533 = 2930 rows. A row counted
  // twice or dropped without a word would break the sum.
  EXPECT_EQ(
      "junctra-report: detector-config.csv: 3 detectors read: 2 kept, 1 of other functions "
      "('Presence': 1)\n"
      "junctra-report: controller.csv: 2930 rows read: 549 phase events and 562 detections kept, "
      "121 outside the window, 1165 of other codes, 533 of unmapped channels (channel 3: 533)\n",
      directory.Read("report.err"));

  // Report connects run.out as standard input here too. Text that would be refused as junctra's
  // output shows that with --log the report leaves it unread.
  directory.Write("run.out", "not junctra's output, and not read\n");
  ASSERT_EQ(0, Report(directory, log)) << directory.Read("report.err");
  const std::string report = directory.Read("report.out");
  // Without --from the whole hour is reported. It holds 50 cycles of 72 s: Phase 2 takes 46 s of
  // each and Phase 4 takes 26 s, hence 2300 and 1300 s, together 3600.
  EXPECT_EQ(0u, report.find("Run from 7:00 to 8:00 (the controller's run from controller.csv, "
                            "to its last row kept)\n"));
  // Two phases of a 72 s cycle: 40 s of green, 4 s of yellow and 2 s of red clearance, 20,
  // 4 and 2; their splits the green with its yellow, as junctra's.
  EXPECT_NE(std::string::npos,
            report.find("phase    runs  time_s  greens  shortest_green_s  mean_green_s  "
                        "longest_green_s  mean_split_s\n"
                        "Phase 2    50  2300.0      50              40.0          40.0       "
                        "      40.0          44.0\n"
                        "Phase 4    50  1300.0      50              20.0          20.0       "
                        "      20.0          24.0\n"))
      << report;
  // A cycle runs from one start of the phase to the next, so 50 greens make 49 cycles.
  EXPECT_NE(std::string::npos, report.find("Phase 2          49          72.0              72.0"))
      << report;
}

// A log whose phase events contradict themselves gives its figures all the same, each
// contradiction a warning with its row, and ends with status 1.
TEST(ReportProgramTest, WarnsOfEachContradictionOfTheLogAndGoesOn) {
  ScratchDirectory directory;
  // The heading is row 1, so the second begin of green stands in row 4 and the second begin of
  // yellow in row 6, the rows that the warnings name.
  directory.Write("log.csv",
                  "Timestamp,EventCode,EventParam\n2026-12-22 07:00:00.0,1,2\n"
                  "2026-12-22 07:00:04.5,82,2\n2026-12-22 07:00:10.0,1,2\n"
                  "2026-12-22 07:00:30.0,8,2\n2026-12-22 07:00:31.0,8,2\n"
                  "2026-12-22 07:00:34.0,9,2\n");
  directory.Write("map.csv", "channel,stream\n2,Main Street\n");
  directory.Write("phases.csv", "phase,stream\n2,Main Street\n");
  // The file stays empty because the log takes its place, but the shell still needs it to open as
  // standard input.
  directory.Write("run.out", "");
  // Status 1 lies between success and refusal: the report is written, but the log gave cause for
  // warnings.
  EXPECT_EQ(1, Report(directory, "--log log.csv --detectors map.csv --phases phases.csv"));
  EXPECT_EQ(
      "junctra-report: log.csv: 6 rows read: 5 phase events and 1 detection kept, 0 outside the "
      "window, 0 of other codes, 0 of unmapped channels\n"
      "log.csv:4: warning: phase 2 (code 1) begins green while green: its green goes on\n"
      "log.csv:6: warning: phase 2 (code 8) begins its yellow again: its yellow goes on\n",
      directory.Read("report.err"));
  // The phase lasts from 07:00:00 to 07:00:34. Had the second begin of green started it afresh at
  // 07:00:10, the time would be 24.0.
  EXPECT_NE(std::string::npos, directory.Read("report.out").find("Phase 2     1    34.0"));
}

TEST(ReportProgramTest, RefusesLogOptionsThatDoNotFit) {
  const struct {
    const char* arguments;
    const char* error;
  } kCases[] = {
      {"--log log.csv --detectors map.csv --scenario scenario.txt",
       "junctra-report: --scenario excludes --log (see junctra-report --help)\n"},
      {"--log log.csv --detectors map.csv --codes 82,10",
       "junctra-report: --codes 10: codes 1, 7, 8, 9, 10 and 11 are the phases' events, not a "
       "vehicle's (see junctra-report --help)\n"},
      {"--log log.csv", "junctra-report: --log requires --detectors (see junctra-report --help)\n"},
      {"--from '2026-12-22 07:00:00'",
       "junctra-report: --from: not seconds, h:mm or h:mm:ss: 2026-12-22 07:00:00 (a timestamp "
       "is a window of --log) (see junctra-report --help)\n"},
  };
  // The directory holds nothing but an empty run.out. The log and the other files named in the
  // cases do not exist, so the refusal has to come from the options alone, before any of them is
  // opened.
  for (const auto& test : kCases) {
    ScratchDirectory directory;
    directory.Write("run.out", "");
    EXPECT_EQ(64, Report(directory, test.arguments)) << test.arguments;
    EXPECT_EQ(test.error, directory.Read("report.err"));
  }
}

}  // namespace
}  // namespace junctra::tools
