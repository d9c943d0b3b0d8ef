// The one table of exit statuses: how a failure is reported, and every status each tool
// uses, reached by a case of its own on the tool as built.
#include "tools/lib/cli/exit_status.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <iostream>
#include <sstream>
#include <string>

#include "tools/tests/support/example.h"
#include "tools/tests/support/scratch.h"
#include "tools/tests/support/tools.h"

namespace junctra::tools {
namespace {

// What a call writes on standard error.
template <typename Call>
std::string ErrorsOf(Call call) {
  std::ostringstream errors;
  std::streambuf* saved = std::cerr.rdbuf(errors.rdbuf());
  call();
  std::cerr.rdbuf(saved);
  return errors.str();
}

TEST(ExitStatusTest, EachFailureIsOneLineThatNamesTheProgramOrItsPlace) {
  SetProgramName("junctra-tool-test");
  int status = 0;
  EXPECT_EQ("junctra-tool-test: plan.ixc: cannot read the plan\n",
            ErrorsOf([&] { status = Fail(kBadInput, "plan.ixc: cannot read the plan"); }));
  EXPECT_EQ(kBadInput, status);
  EXPECT_EQ("junctra-tool-test: unknown option '--x' (see junctra-tool-test --help)\n",
            ErrorsOf([&] { status = UsageFailure("unknown option '--x'"); }));
  EXPECT_EQ(kUsage, status);
  EXPECT_EQ("d.csv:3: error: no such stream\n", ErrorsOf([&] {
              status = FailWithFindings(kRunFailed, "d.csv:3: error: no such stream");
            }));
  EXPECT_EQ(kRunFailed, status);
  EXPECT_EQ(130, InterruptedStatus(SIGINT));
  EXPECT_EQ(143, InterruptedStatus(SIGTERM));
}

// Every status a tool documents, from a case that calls for it. The folder holds the
// example's files, junctra's run of them (run.out), a scenario with an unknown name
// (warn.txt), a plan whose phases stop moving the clock once its scenario (stuck.txt)
// calls, a controller's log whose phase events contradict themselves (contra.csv) with the
// streams of its phases (phases.csv), and a FIFO that nothing writes (fifo), which holds a
// tool until it is stopped.
struct StatusCase {
  const char* tool;
  int status;
  const char* arguments;  // after the tool's path, in the shell
  // What its standard output or error tells of it; for 0 and 1, what standard error
  // holds besides nothing (junctra-scenario's lines about the records).
  const char* says = "";
};

const StatusCase kStatusCases[] = {
    {"junctra-check", 0, "mainmapl.ixc scenario.txt"},
    {"junctra-check", 1, "mainmapl.ixc warn.txt"},
    {"junctra-check", 2, "absent.ixc", "cannot open the configuration file"},
    {"junctra-check", 3, "stuck.ixc stuck.txt", "no verdict"},
    {"junctra-check", 64, "--bogus"},
    {"junctra-check", 74, "mainmapl.ixc scenario.txt >/dev/full"},
    {"junctra-check", 143, "fifo"},
    {"junctra-report", 0, "<run.out"},
    {"junctra-report", 1, "--log contra.csv --detectors channels.csv --phases phases.csv",
     "warning: phase 2 (code 1) begins green while green"},
    {"junctra-report", 2, "<scenario.txt", "standard input: "},
    {"junctra-report", 64, "--bogus"},
    {"junctra-report", 74, "<run.out >/dev/full"},
    {"junctra-report", 74, "--svg absent/diagram.svg <run.out", "cannot write the diagram"},
    {"junctra-report", 143, "--config fifo <run.out"},
    {"junctra-scenario", 0, "demand.csv", "records will go out late"},
    {"junctra-scenario", 1, "--events stray.csv --detectors channels.csv",
     "warning: the kept rows"},
    {"junctra-scenario", 2, "absent.csv", "absent.csv"},
    {"junctra-scenario", 64, "--bogus"},
    {"junctra-scenario", 74, "demand.csv >/dev/full"},
    {"junctra-scenario", 143, "fifo"},
    {"junctra-compare", 0, "mainmapl.ixc mainmapl.ixc --scenario scenario.txt"},
    {"junctra-compare", 1,
     "--log contra.csv --detectors channels.csv --phases phases.csv mainmapl.ixc",
     "warning: phase 2 (code 1) begins green while green"},
    {"junctra-compare", 2, "mainmapl.ixc absent.ixc --scenario scenario.txt",
     "cannot read the plan"},
    {"junctra-compare", 3, "one.ixc stuck.ixc --scenario stuck.txt", "Phase Times Never Advance"},
    {"junctra-compare", 64, "--bogus"},
    {"junctra-compare", 74, "mainmapl.ixc mainmapl.ixc --scenario scenario.txt >/dev/full"},
    {"junctra-compare", 143, "fifo mainmapl.ixc --scenario scenario.txt"},
};

const char* BinaryOf(const std::string& name) {
  for (const Tool& tool : kTools) {
    if (name == tool.name) return tool.binary;
  }
  return nullptr;
}

void PrintTo(const StatusCase& test, std::ostream* out) {
  *out << test.tool << " " << test.status << ": " << test.arguments;
}

class ToolStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ToolStatusTest, EndsWithTheDocumentedStatus) {
  const StatusCase& test = GetParam();
  ScratchDirectory directory;
  RunExample(directory);
  CopyExampleFiles(directory, {"demand.csv", "channels.csv"});
  directory.Write("warn.txt", "0 Nowhere\n");
  directory.Write("one.ixc", "1\nA\n1\nP\n5 5\ngreen\n");
  directory.Write("stuck.ixc", "1\nA\n1\nP\n0 5\ngreen\n");
  directory.Write("stuck.txt", "5 A\n");
  directory.Write("stray.csv",
                  "Timestamp,EventCode,EventParam\n1970-01-01 00:00:00,82,2\n"
                  "2026-12-22 07:00:00,82,2\n");
  directory.Write("contra.csv",
                  "Timestamp,EventCode,EventParam\n2026-12-22 07:00:00,1,2\n"
                  "2026-12-22 07:00:05,1,2\n2026-12-22 07:00:06,82,6\n"
                  "2026-12-22 07:00:30,8,2\n2026-12-22 07:00:34,1,6\n");
  directory.Write("phases.csv", "phase,stream\n2,Main Street\n6,Side Street\n");
  const std::string in_directory = "cd " + ShellWord(directory.Path().string()) + " && ";
  ASSERT_EQ(0, RunShell(in_directory + "mkfifo fifo"));

  std::string command = ShellWord(BinaryOf(test.tool)) + " " + test.arguments;
  if (std::string(test.arguments).find('>') == std::string::npos) command += " >out";
  command += " 2>err";
  if (test.status == 3 && std::string(test.tool) == "junctra-check") {
    // Every fork refused: the controller's run cannot be made.
    command = "LD_PRELOAD=" + ShellWord(JUNCTRA_REFUSED_FORK) +
              " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" " +
              command;
  }
  if (test.status > 128) {
    command = "{ " + command + " & tool=$!; sleep 0.3; kill -TERM $tool; wait $tool; }";
  }
  EXPECT_EQ(test.status, RunShell(in_directory + "timeout 60 sh -c " + ShellWord(command)));
  const std::string errors = directory.Read("err");
  if (test.status <= 1 && *test.says == '\0') {
    EXPECT_EQ("", errors);
  } else if (test.status <= 1) {
    EXPECT_NE(std::string::npos, errors.find(test.says)) << errors;
  } else if (test.status < 128) {
    const std::string told = directory.Read("out") + errors;
    EXPECT_NE("", told);
    EXPECT_NE(std::string::npos, told.find(test.says)) << told;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ToolStatusTest, ::testing::ValuesIn(kStatusCases),
                         [](const ::testing::TestParamInfo<StatusCase>& info) {
                           std::string name = std::string(info.param.tool).substr(8) + "_" +
                                              std::to_string(info.param.status) + "_" +
                                              std::to_string(info.index);
                           return name;
                         });

}  // namespace
}  // namespace junctra::tools
