// Every file argument of junctra-check, junctra-report and junctra-scenario given as a
// regular file, as a pipe (a process substitution, `<(cat FILE)`) and as a FIFO: each
// tool reads each file once, so the three give the same output and status, and the
// diagram written to a FIFO is the one written to a file.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "tools/tests/support/example.h"
#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

struct Case {
  const char* name;
  const char* binary;
  // The arguments, in bash; @ stands for the argument under test, which is `file` as a
  // regular file, a pipe or a FIFO.
  const char* arguments;
  const char* file;
};

const Case kCases[] = {
    {"CheckConfiguration", JUNCTRA_CHECK_BINARY, "@ stuck.txt", "stuck.ixc"},
    {"CheckScenario", JUNCTRA_CHECK_BINARY, "stuck.ixc @", "stuck.txt"},
    {"CheckExampleScenario", JUNCTRA_CHECK_BINARY, "mainmapl.ixc @", "scenario.txt"},
    {"ReportInput", JUNCTRA_REPORT_BINARY, "--config mainmapl.ixc < @", "run.out"},
    {"ReportScenario", JUNCTRA_REPORT_BINARY, "--scenario @ <run.out", "scenario.txt"},
    {"ReportConfiguration", JUNCTRA_REPORT_BINARY, "--config @ <run.out", "mainmapl.ixc"},
    {"ScenarioDemand", JUNCTRA_SCENARIO_BINARY, "@ --config mainmapl.ixc", "demand.csv"},
    {"ScenarioDemandConfiguration", JUNCTRA_SCENARIO_BINARY, "demand.csv --config @",
     "mainmapl.ixc"},
    {"ScenarioEvents", JUNCTRA_SCENARIO_BINARY,
     "--events @ --detectors channels.csv --config mainmapl.ixc --from 2026-12-22",
     "detectors.csv"},
    {"ScenarioDetectorMap", JUNCTRA_SCENARIO_BINARY,
     "--events detectors.csv --detectors @ --from 2026-12-22", "channels.csv"},
    {"ScenarioEventsConfiguration", JUNCTRA_SCENARIO_BINARY,
     "--events detectors.csv --detectors channels.csv --config @ --from 2026-12-22",
     "mainmapl.ixc"},
};

void PrintTo(const Case& test, std::ostream* out) { *out << test.name; }

// The example's files, junctra's run of them, and a plan whose phases stop moving the
// clock once its scenario calls, which only the controller's run can tell.
void WriteInputs(const ScratchDirectory& directory) {
  RunExample(directory);
  CopyExampleFiles(directory, {"demand.csv", "detectors.csv", "channels.csv"});
  directory.Write("stuck.ixc", "1\nA\n1\nP\n0 5\ngreen\n");
  directory.Write("stuck.txt", "5 A\n");
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// `text` with every "@" replaced by `argument`.
std::string WithArgument(const std::string& text, const std::string& argument) {
  std::string result;
  for (const char c : text) {
    if (c == '@') {
      result += argument;
    } else {
      result += c;
    }
  }
  return result;
}

// `text` with every pipe path ("/dev/fd/" and digits) and every "given.fifo" written as
// `file`.
std::string WithFileName(const std::string& text, const std::string& file) {
  static const std::string kPipe = "/dev/fd/";
  static const std::string kFifo = "given.fifo";
  std::string result;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text.compare(at, kPipe.size(), kPipe) == 0 && at + kPipe.size() < text.size() &&
        std::isdigit(static_cast<unsigned char>(text[at + kPipe.size()]))) {
      at += kPipe.size();
      while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
      result += file;
    } else if (text.compare(at, kFifo.size(), kFifo) == 0) {
      at += kFifo.size();
      result += file;
    } else {
      result += text[at++];
    }
  }
  return result;
}

// Runs the tool with @ as `argument` after `setup`, in bash; what it wrote, with the
// path of a pipe or FIFO written as the file's name.
Outcome RunTool(const ScratchDirectory& directory, const Case& test, const std::string& setup,
                const std::string& argument) {
  const std::string arguments = WithArgument(test.arguments, argument);
  const std::string script = setup + "timeout 60 " + ShellWord(test.binary) + " " + arguments +
                             " >out 2>err; status=$?; wait; exit $status";
  Outcome outcome;
  outcome.status = RunShell("cd " + ShellWord(directory.Path().string()) + " && bash -c " +
                            ShellWord(script) + " </dev/null");
  outcome.out = WithFileName(directory.Read("out"), test.file);
  outcome.err = WithFileName(directory.Read("err"), test.file);
  return outcome;
}

class FileKindTest : public ::testing::TestWithParam<Case> {};

TEST_P(FileKindTest, APipeOrAFifoReadsAsTheFile) {
  const Case& test = GetParam();
  ScratchDirectory directory;
  WriteInputs(directory);
  const std::string file = test.file;
  const Outcome expected = RunTool(directory, test, "", file);
  ASSERT_NE("", expected.out);
  struct Kind {
    const char* name;
    std::string setup;
    std::string argument;
  };
  const Kind kinds[] = {
      {"pipe", "", "<(cat " + file + ")"},
      {"fifo", "mkfifo given.fifo && { cat " + file + " >given.fifo & } && ", "given.fifo"},
  };
  for (const Kind& kind : kinds) {
    const Outcome outcome = RunTool(directory, test, kind.setup, kind.argument);
    EXPECT_EQ(expected.status, outcome.status) << kind.name << "\n" << outcome.err;
    EXPECT_EQ(expected.out, outcome.out) << kind.name;
    EXPECT_EQ(expected.err, outcome.err) << kind.name;
    std::remove(directory.File("given.fifo").c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Arguments, FileKindTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return info.param.name;
                         });

// The diagram goes to a FIFO as it goes to a file: the reader gets the same bytes.
TEST(FileKindTest, TheDiagramWrittenToAFifoIsTheDiagramWrittenToAFile) {
  ScratchDirectory directory;
  WriteInputs(directory);
  const std::string report = ShellWord(JUNCTRA_REPORT_BINARY);
  ASSERT_EQ(0, RunShell("cd " + ShellWord(directory.Path().string()) + " && " + report +
                        " --svg drawn.svg <run.out >/dev/null && mkfifo given.fifo && "
                        "{ cat given.fifo >read.svg & } && " +
                        report + " --svg given.fifo <run.out >/dev/null && wait"));
  EXPECT_NE("", directory.Read("drawn.svg"));
  EXPECT_EQ(directory.Read("drawn.svg"), directory.Read("read.svg"));
}

}  // namespace
}  // namespace junctra::tools
