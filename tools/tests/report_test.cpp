// The two programs as a user runs them: junctra-check with its default files, and
// junctra-report on junctra's own run of the example, its diagram drawn by headless
// Chromium and read back pixel by pixel.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/tests/browser.h"
#include "tools/tests/scratch.h"

namespace {

// Runs the built programs through the shell in a scratch directory and checks exit statuses, files
// and pixels. RunExample must come first, because it leaves the run.out that Report feeds to the
// report program as standard input. The tests then read back what each command left in that
// directory. The diagram test takes its coordinates from the SVG's own attributes, so it checks
// the drawing without fixing the layout.
std::string Command(const char* binary, const std::string& arguments) {
  return ShellWord(binary) + " " + arguments;
}

// Copies the example into `directory` and runs junctra there; its output is run.out.
void RunExample(const ScratchDirectory& directory) {
  for (const char* name : {"mainmapl.ixc", "scenario.txt"}) {
    std::filesystem::copy_file(std::filesystem::path(JUNCTRA_EXAMPLE_DIR) / name,
                               directory.Path() / name);
  }
  ASSERT_EQ(0, RunShell("cd " + ShellWord(directory.Path().string()) + " && " +
                        ShellWord(JUNCTRA_BINARY) + " >run.out </dev/null"));
}

// The cd lets `arguments` name files relative to the scratch directory. They reach the shell
// unquoted, so one string can carry several options. Each call overwrites report.out and
// report.err, so read them before the next call.
int Report(const ScratchDirectory& directory, const std::string& arguments) {
  return RunShell("cd " + ShellWord(directory.Path().string()) + " && " +
                  Command(JUNCTRA_REPORT_BINARY, arguments) + " <run.out >report.out 2>report.err");
}

TEST(CheckProgramTest, ReadsTheWorkingDirectorysFilesByDefault) {
  ScratchDirectory directory;
  RunExample(directory);
  const std::string in_directory = "cd " + ShellWord(directory.Path().string()) + " && ";
  EXPECT_EQ(0, RunShell(in_directory + ShellWord(JUNCTRA_CHECK_BINARY) + " >check.out"));
  EXPECT_EQ(
      "0 errors, 0 warnings: junctra loads mainmapl.ixc and replays 1 detection from "
      "scenario.txt\n",
      directory.Read("check.out"));
  // Status 64 marks a refused command line, here three operands and then an option, as distinct
  // from the 1 that the report tests expect for unusable input.
  EXPECT_EQ(64, RunShell(in_directory + ShellWord(JUNCTRA_CHECK_BINARY) +
                         " a b c >check.out 2>check.err"));
  EXPECT_EQ(64, RunShell(in_directory + ShellWord(JUNCTRA_CHECK_BINARY) +
                         " --strict >check.out 2>check.err"));
}

TEST(ReportProgramTest, ReportsTheExampleRun) {
  ScratchDirectory directory;
  RunExample(directory);
  ASSERT_EQ(0, Report(directory, "--config mainmapl.ixc --scenario scenario.txt"))
      << directory.Read("report.err");
  // The columns can be checked by hand: Main Street's 30 + 10 + 20 and Side Street's 20 + 0 + 40
  // both fill the 60 s, as do the two phases' 30 + 30. Side Street is detected at 0 and gets green
  // at 40, hence the wait of 40.
  EXPECT_EQ(
      "Run from 0 to 60 s (the last green's end from mainmapl.ixc)\n"
      "\n"
      "Stream       Detections  At red  Greens  Longest wait  Mean wait  Unserved  Green s  "
      "Amber s  Red s\n"
      "Main Street           0       0       1             -          -         0       30  "
      "     10     20\n"
      "Side Street           1       1       1            40       40.0         0       20  "
      "      0     40\n"
      "\n"
      "Phase       Runs  Seconds\n"
      "Main green     1       30\n"
      "Side green     1       30\n",
      directory.Read("report.out"));

  // Without the configuration the run ends with its last heading.
  ASSERT_EQ(0, Report(directory, ""));
  // The last heading is at 40, and only the configuration tells that the final green lasts 20 s
  // more, to 60.
  EXPECT_NE(std::string::npos, directory.Read("report.out").find("Run from 0 to 40 s"));
}

TEST(ReportProgramTest, RefusesInputsThatAreNotTheRunsOwn) {
  ScratchDirectory directory;
  RunExample(directory);
  // Its only stream is Main Street, while the run also has Side Street, so it mismatches as a
  // configuration. It serves again below as a mismatching scenario.
  directory.Write("other.ixc", "1\nMain Street\n1\nGo\n5 5\ngreen\n");
  directory.Write("late.txt", "\n\n45 Side Street\n");
  const struct {
    const char* arguments;
    int status;
    const char* error;
  } kCases[] = {
      {"--config other.ixc", 1,
       "junctra-report: other.ixc: the configuration's streams are not the run's\n"},
      {"--config missing.ixc", 1,
       "missing.ixc: error: cannot open the configuration file\n"
       "junctra-report: missing.ixc: junctra does not load this configuration\n"},
      {"--scenario missing.txt", 1, "junctra-report: missing.txt: cannot open the scenario\n"},
      // Read as a scenario, other.ixc holds events for Main Street and Go at second 1. The
      // scenario's line comes first, the detection's line of the run's output after it.
      {"--scenario other.ixc", 1,
       "junctra-report: other.ixc: line 1: the scenario's events due at 1 are not the "
       "detections the run replays there (line 7 of standard input)\n"},
      {"--scenario late.txt", 1,
       "junctra-report: late.txt: line 3: the scenario's event due at 45 cannot be replayed in "
       "the interval that starts at 0 (line 7 of standard input)\n"},
      {"--scenario /dev/null", 1,
       "junctra-report: /dev/null: the run replays 1 detection, more than the scenario's 0 "
       "events\n"},
      {"--svg", 64, nullptr},
      {"--colour", 64, nullptr},
  };
  for (const auto& test : kCases) {
    EXPECT_EQ(test.status, Report(directory, test.arguments)) << test.arguments;
    // A null `error` means that only the status is checked, as for the two command lines refused
    // with 64.
    if (test.error) {
      EXPECT_EQ(test.error, directory.Read("report.err")) << test.arguments;
    }
  }
  // This replaces the genuine run, so it has to stay after the loop, whose cases all read run.out.
  directory.Write("run.out", "Cannot Open Intersection Configuration File\n");
  EXPECT_EQ(1, Report(directory, ""));
  EXPECT_EQ("junctra-report: standard input: line 1: not a line of junctra's standard output\n",
            directory.Read("report.err"));
}

// The signal colour a pixel shows, judged loosely so that colour management and
// anti-aliasing do not matter: "green", "amber", "red" or "other".
std::string Colour(const png_byte* pixel) {
  // A separate name for a missing pixel keeps the final check, which expects "other", from passing
  // on a point off the picture.
  if (!pixel) return "outside";
  const int red = pixel[0];
  const int green = pixel[1];
  const int blue = pixel[2];
  // For example, the diagram's green 44, 160, 44 passes here since 160 exceeds 94. Its amber 255,
  // 176, 0 fails this test but meets the next, and its red 214, 39, 40 falls through to the third.
  if (green > 110 && green > red + 50 && green > blue + 50) return "green";
  if (red > 200 && green > 120 && green < red && blue < 90) return "amber";
  if (red > 150 && green < 100 && blue < 100) return "red";
  return "other";
}

TEST(ReportProgramTest, DiagramOfTheExampleDrawsInABrowser) {
  const std::string chromium = FindChromium();
  ASSERT_FALSE(chromium.empty()) << "chromium is not on PATH: install Debian's chromium package "
                                    "(.ci/run does when it is missing)";
  ScratchDirectory directory;
  RunExample(directory);
  ASSERT_EQ(0, Report(directory, "--config mainmapl.ixc --scenario scenario.txt --svg run.svg"))
      << directory.Read("report.err");
  const std::string svg = directory.Read("run.svg");
  // Rounding up and adding 20 keeps the whole diagram inside the screenshot: a width of 750.2
  // gives 771, which the command below raises to its minimum of 800.
  const long window_width = std::lround(std::ceil(Attribute(svg, "width"))) + 20;
  const long window_height = std::lround(std::ceil(Attribute(svg, "height"))) + 20;

  std::string command = ShellWord(chromium);
  // Chromium refuses to start as root with its sandbox on, as happens in many containers.
  if (::geteuid() == 0) command += " --no-sandbox";
  command +=
      " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
      " --disable-component-update --disable-sync --hide-scrollbars"
      " --force-device-scale-factor=1 --user-data-dir=" +
      ShellWord(directory.File("profile")) +
      " --window-size=" + std::to_string(std::max(window_width, 800L)) + "," +
      std::to_string(std::max(window_height, 400L)) +
      " --screenshot=" + ShellWord(directory.File("run.png")) + " " +
      ShellWord("file://" + directory.File("run.svg"));
  std::filesystem::create_directory(directory.File("profile"));
  // The timeout turns a hung browser into a nonzero status after 120 seconds, so the test fails
  // instead of blocking.
  ASSERT_EQ(0, RunShell("timeout 120 " + command + " </dev/null >chromium.out 2>&1"))
      << "chromium failed";
  Picture picture;
  ASSERT_TRUE(ReadPng(directory.File("run.png"), &picture)) << "no screenshot";

  const double start = Attribute(svg, "data-start");
  const double left = Attribute(svg, "data-plot-left");
  const double scale = Attribute(svg, "data-pixels-per-second");
  // Maps run seconds to picture columns. With start 0, left 100 and scale 10, second 0.5 lands on
  // column 105. This relies on the device scale factor of 1, which makes one SVG unit one pixel.
  const auto x = [&](double seconds) { return left + (seconds - start) * scale; };
  const auto row_middle = [&](const std::string& stream) {
    const std::size_t row = svg.find("data-stream=\"" + stream + "\"");
    EXPECT_NE(std::string::npos, row) << stream;
    // Passing `row` ties the lookup to this stream's row, as the attribute names recur in each
    // row. Half the height is added to sample mid-bar, away from the edges.
    return Attribute(svg, "data-bar-top", row) + Attribute(svg, "data-bar-height", row) / 2;
  };
  const double main_street = row_middle("Main Street");
  const double side_street = row_middle("Side Street");
  // Half a second in from each change, where no edge can blur the colour.
  for (double time = 0.5; time < 60; time += 1) {
    // These limits are the report's durations laid end to end: 30 s green, 10 s amber, 20 s red.
    const char* main_colour = time < 30 ? "green" : time < 40 ? "amber" : "red";
    EXPECT_EQ(main_colour, Colour(picture.At(x(time), main_street))) << "Main Street at " << time;
    EXPECT_EQ(time < 40 ? "red" : "green", Colour(picture.At(x(time), side_street)))
        << "Side Street at " << time;
  }
  // Half a second past the end of the run, no signal colour may remain, so a bar drawn too long
  // fails here.
  EXPECT_EQ("other", Colour(picture.At(x(60.5), main_street))) << "after the end";
}

}  // namespace
