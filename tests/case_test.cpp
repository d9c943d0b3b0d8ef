// Runs the real junctra binary on every folder under tests/cases/ and compares what it
// writes with what the folder expects, byte for byte, once for every kind of standard
// output junctra can be given: junctra gathers its output into blocks for some of them and
// writes it line by line to the others, and the bytes must be the same either way.
//
// A case folder holds the inputs "mainmapl.ixc" (absent: a missing file; it may also be a
// folder) and "scenario.txt" (optional), and the expected "stdout", "stderr" and "status"
// (the exit status as a decimal number). junctra runs in a fresh copy of the inputs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "tools/tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

// The folders of tests/cases/, listed by the build.
const char* const kCaseNames[] = {
#include "case_names.inc"
};

// Where junctra's standard output goes.
enum class Output {
  kFile,      // a regular file
  kNull,      // /dev/null, a character device that is not a terminal
  kPipe,      // a pipe, read as junctra writes
  kTerminal,  // a pseudo-terminal, with no translation of line ends
  kOneFile,   // one file for standard output and standard error both, as 2>&1 gives
};

const struct {
  Output output;
  const char* name;
} kOutputs[] = {
    {Output::kFile, "File"},
    {Output::kNull, "DevNull"},
    {Output::kPipe, "Pipe"},
    {Output::kTerminal, "Terminal"},
    {Output::kOneFile, "OneFileWithErrors"},
};

struct Result {
  bool exited = false;
  int status = -1;
  std::string out;  // standard output, or both streams for Output::kOneFile
  std::string err;
};

// Reads `descriptor` to its end: the end of a pipe, or the error a terminal's master side
// gives once the program holding the other side has gone.
std::string ReadToEnd(int descriptor) {
  std::string text;
  char block[4096];
  for (;;) {
    const ssize_t count = read(descriptor, block, sizeof block);
    if (count > 0) {
      text.append(block, static_cast<std::size_t>(count));
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      return text;
    }
  }
}

// Opens a pseudo-terminal that passes bytes through unchanged; the master side in
// `*master`, the terminal's own in `*terminal`. False when the system has none.
bool OpenTerminal(int* master, int* terminal) {
  *master = posix_openpt(O_RDWR | O_NOCTTY);
  if (*master < 0) return false;
  if (grantpt(*master) != 0 || unlockpt(*master) != 0) return false;
  *terminal = open(ptsname(*master), O_RDWR | O_NOCTTY);
  if (*terminal < 0) return false;
  termios settings;
  if (tcgetattr(*terminal, &settings) != 0) return false;
  cfmakeraw(&settings);
  return tcsetattr(*terminal, TCSANOW, &settings) == 0;
}

// Runs junctra in `work` with its standard output as `output`, standard error to a file
// (or with standard output), standard input from /dev/null. A run that takes more than a
// minute is killed, so a case that hangs fails instead of stopping the suite.
Result RunJunctra(const fs::path& work, Output output) {
  Result result;
  int reader = -1;
  int writer = -1;
  if (output == Output::kPipe) {
    int ends[2];
    if (pipe(ends) != 0) return result;
    reader = ends[0];
    writer = ends[1];
  } else if (output == Output::kTerminal && !OpenTerminal(&reader, &writer)) {
    ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
    return result;
  }
  const std::string out_path = (work / "stdout.out").string();
  const std::string err_path = (work / "stderr.out").string();
  const pid_t child = fork();
  if (child < 0) return result;
  if (child == 0) {
    if (chdir(work.c_str()) != 0) _exit(126);
    const int input = open("/dev/null", O_RDONLY);
    int out = writer;
    if (output == Output::kFile || output == Output::kOneFile) {
      out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    } else if (output == Output::kNull) {
      out = open("/dev/null", O_WRONLY);
    }
    const int err = output == Output::kOneFile
                        ? out
                        : open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (input < 0 || out < 0 || err < 0) _exit(126);
    if (dup2(input, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    if (reader >= 0) close(reader);
    signal(SIGPIPE, SIG_DFL);
    alarm(60);
    execl(JUNCTRA_BINARY, JUNCTRA_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  if (writer >= 0) {
    close(writer);
    result.out = ReadToEnd(reader);
    close(reader);
  }
  int wait_status = 0;
  if (waitpid(child, &wait_status, 0) != child) return result;
  result.exited = WIFEXITED(wait_status);
  result.status = result.exited ? WEXITSTATUS(wait_status) : -1;
  if (output == Output::kFile || output == Output::kOneFile) result.out = ReadFile(out_path);
  if (output != Output::kOneFile) result.err = ReadFile(err_path);
  return result;
}

class CaseTest : public ::testing::TestWithParam<std::tuple<std::string, int>> {};

TEST_P(CaseTest, OutputMatchesExpected) {
  const std::string& name = std::get<0>(GetParam());
  const Output output = kOutputs[std::get<1>(GetParam())].output;
  const fs::path source = fs::path(JUNCTRA_CASES_DIR) / name;
  const fs::path work = fs::temp_directory_path() /
                        ("junctra-case-" + name + "-" + kOutputs[std::get<1>(GetParam())].name +
                         "-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  for (const char* input : {"mainmapl.ixc", "scenario.txt"}) {
    if (fs::exists(source / input)) {
      fs::copy(source / input, work / input, fs::copy_options::recursive);
    }
  }

  const Result result = RunJunctra(work, output);
  ASSERT_TRUE(result.exited) << "junctra did not exit normally";
  const std::string expected_out = ReadFile(source / "stdout");
  const std::string expected_err = ReadFile(source / "stderr");
  switch (output) {
    case Output::kNull:
      // Nothing to read back: what shows is the status and standard error.
      break;
    case Output::kOneFile:
      // Whatever the run drew is out before its message.
      EXPECT_EQ(expected_out + expected_err, result.out);
      break;
    default:
      EXPECT_EQ(expected_out, result.out);
      break;
  }
  if (output != Output::kOneFile) {
    EXPECT_EQ(expected_err, result.err);
  }
  EXPECT_EQ(std::stoi(ReadFile(source / "status")), result.status);
  fs::remove_all(work);
}

std::string TestName(const ::testing::TestParamInfo<CaseTest::ParamType>& info) {
  std::string name = std::get<0>(info.param);
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name + "_" + kOutputs[std::get<1>(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaseTest,
    ::testing::Combine(::testing::ValuesIn(std::vector<std::string>(std::begin(kCaseNames),
                                                                    std::end(kCaseNames))),
                       ::testing::Range(0, static_cast<int>(std::size(kOutputs)))),
    TestName);

// Runs far longer than one block of output, made here: many blocks go out before the end,
// and, in the stuck run, before the message.
struct LongRun {
  const char* name;
  std::string configuration;
  std::string scenario;
  int status;
  const char* message;
};

std::vector<LongRun> LongRuns() {
  std::string many_events;
  for (int event = 0; event < 20000; ++event) {
    many_events +=
        std::to_string(event * 7 / 3) + (event % 3 ? " Main Street\n" : " Side Street\n");
  }
  // Streams that one phase of zero times keeps at steady green, and a detection that never
  // fires: junctra stops the run after a few cycles of a line per stream.
  std::string stuck = "20000\n";
  for (int stream = 0; stream < 20000; ++stream) stuck += "s" + std::to_string(stream) + "\n";
  stuck += "1\nServe\n0 0\n";
  for (int stream = 0; stream < 20000; ++stream) stuck += "green\n";
  return {
      {"ManyDetections", ReadFile(JUNCTRA_CASES_DIR "/sample-run/mainmapl.ixc"), many_events, 0,
       ""},
      {"StuckAfterManyLines", stuck, "5 s0\n", 3,
       "Phase Times Never Advance the Simulated Clock\n"},
  };
}

class LongRunTest : public ::testing::TestWithParam<int> {};

// A pipe takes the output line by line, as a terminal does; every other kind of output
// must get the same bytes.
TEST_P(LongRunTest, EveryOutputGetsTheBytesAPipeGets) {
  const Output output = kOutputs[GetParam()].output;
  for (const LongRun& run : LongRuns()) {
    SCOPED_TRACE(run.name);
    const fs::path work = fs::temp_directory_path() / ("junctra-long-" + std::string(run.name) +
                                                       "-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    std::ofstream(work / "mainmapl.ixc", std::ios::binary) << run.configuration;
    std::ofstream(work / "scenario.txt", std::ios::binary) << run.scenario;
    const Result by_line = RunJunctra(work, Output::kPipe);
    ASSERT_TRUE(by_line.exited);
    ASSERT_EQ(run.status, by_line.status);
    ASSERT_EQ(run.message, by_line.err);
    ASSERT_GT(by_line.out.size(), 1000000u);

    const Result result = RunJunctra(work, output);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(run.status, result.status);
    if (output == Output::kOneFile) {
      EXPECT_TRUE(result.out == by_line.out + run.message)
          << "not the pipe's bytes, then the message";
    } else {
      EXPECT_EQ(run.message, result.err);
      if (output != Output::kNull) {
        EXPECT_TRUE(result.out == by_line.out) << "not the pipe's bytes";
      }
    }
    fs::remove_all(work);
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, LongRunTest,
                         ::testing::Range(0, static_cast<int>(std::size(kOutputs))),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(kOutputs[info.param].name);
                         });

}  // namespace
