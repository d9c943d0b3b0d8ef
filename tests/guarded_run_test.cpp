// The judge of the bad-input suite and the whole-run fuzz target, tried on stand-in
// children that misbehave in each way it must catch.
#include "tests/guarded_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Writes straight to the descriptor, without stdio buffering, because the children end with _exit,
// which flushes no stdio buffers.
void Write(int fd, const char* text) {
  const ssize_t written = write(fd, text, std::strlen(text));
  static_cast<void>(written);
}

// One row of the table; `body` is a plain function pointer, so the lambdas below can capture
// nothing.
struct Child {
  const char* name;
  void (*body)();
  const char* fault;  // the start of the expected verdict; empty when the run is sound
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const Child& child, std::ostream* os) { *os << child.name; }

const Child kChildren[] = {
    {"CompletedRun",
     [] {
       Write(1, "   0 : Main green\n");
       _exit(0);
     },
     ""},
    {"ConfigurationMessage",
     [] {
       Write(2, "No Traffic Stream information in Configuration File\n");
       _exit(3);
     },
     ""},
    {"ClockMessageAfterOutput",
     [] {
       Write(1, "   0 : Go\n");
       Write(2, "Phase Times Never Advance the Simulated Clock\n");
       _exit(3);
     },
     ""},
    {"EndlessOutput",
     [] {
       // Never ends by itself: at 10 bytes a line it passes the 64 KiB limit after about 6554
       // lines, and with standard error silent that counts as a completed run.
       for (;;) Write(1, "   1 : Go\n");
     },
     ""},
    {"ConfigurationMessageAfterOutput",
     [] {
       // Differs from the clock message case only in the kind of message: a configuration message
       // allows no output at all, even before it.
       Write(1, "   0 : Go\n");
       Write(2, "Cannot Open Intersection Configuration File\n");
       _exit(3);
     },
     "configuration error after output"},
    {"OutputAfterMessage",
     [] {
       // The same two lines as in ClockMessageAfterOutput in reverse order, so only the order of
       // the writes makes this a fault.
       Write(2, "Phase Times Never Advance the Simulated Clock\n");
       Write(1, "   0 : Go\n");
       _exit(3);
     },
     "standard output went on"},
    {"TwoMessageLines",
     [] {
       Write(2, "Cannot Open Intersection Configuration File\nCannot Open\n");
       _exit(3);
     },
     "exit status 3 without"},
    {"AssertionReport",
     [] {
       // One line and status 3, but the line is not one of junctra's messages.
       Write(2, "Assertion failed: f_vector, file phaseq.cpp, line 3\n");
       _exit(3);
     },
     "exit status 3 without"},
    {"CompletedWithError",
     [] {
       Write(2, "==1==ERROR: LeakSanitizer: detected memory leaks\n");
       _exit(0);
     },
     "completed but wrote"},
    {"OtherStatus", [] { _exit(1); }, "exit status 1"},
    {"Abort", [] { raise(SIGABRT); }, "ended by signal"},
    {"EndlessOutputAfterReport",
     [] {
       // Reaches the output limit like EndlessOutput, but the earlier report keeps the stop from
       // counting as completed.
       Write(2, "runtime error: signed integer overflow\n");
       for (;;) Write(1, "   1 : Go\n");
     },
     "wrote on standard error during a long run"},
    {"SilentHang",
     [] {
       for (;;) pause();
     },
     "did not end"},
};

class GuardedRunTest : public ::testing::TestWithParam<Child> {};

TEST_P(GuardedRunTest, JudgesTheChild) {
  const RunLimits limits = {64 * 1024, 2};
  const RunOutcome outcome =
      RunGuarded(std::filesystem::temp_directory_path().string(), GetParam().body, limits);
  const std::string verdict = JudgeOutcome(outcome);
  const std::string expected = GetParam().fault;
  // An empty prefix would match every verdict, so a sound run needs the whole verdict compared.
  if (expected.empty()) {
    EXPECT_EQ("", verdict);
  } else {
    EXPECT_EQ(expected, verdict.substr(0, expected.size())) << verdict;
  }
}

// GoogleTest accepts only letters, digits and underscores here and needs each name to be unique,
// which binds the `name` fields above.
std::string ChildName(const ::testing::TestParamInfo<Child>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Children, GuardedRunTest, ::testing::ValuesIn(kChildren), ChildName);

}  // namespace

namespace {

// A child that was never made has not ended by the rule: without this, a mutation chunk
// would pass without running junctra at all.
TEST(GuardedRunTest, ARunThatCannotStartIsAFault) {
  const RunLimits limits = {64 * 1024, 2};
  // The body would be a sound run if it ever ran, so a fault here can come only from the failed
  // fork.
  const RunOutcome outcome = RunGuarded(
      std::filesystem::temp_directory_path().string(), [] { _exit(0); }, limits,
      [] {
        errno = EAGAIN;
        return pid_t{-1};
      });
  EXPECT_EQ(std::string("could not be run: fork: ") + std::strerror(EAGAIN), JudgeOutcome(outcome));
}

}  // namespace
