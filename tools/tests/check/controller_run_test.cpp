// junctra's controller run on a pair of files given by their bytes, in a child process.
#include "tools/check/controller_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace junctra::tools {
namespace {

TEST(ControllerRunTest, TellsHowTheRunOfTheBytesEnds) {
  struct Case {
    const char* name;
    const char* configuration;
    const char* scenario;
    bool stuck;
    long long time;
    unsigned long long pending;
    const char* phase;
  };
  const Case cases[] = {
      {"RunsToItsEnd", "1\nA\n2\nP\n0 5\ngreen\nQ\n3 2\nred\n", "5 A\n", false, 5, 0, "P"},
      // The bytes are read as junctra reads a file: carriage returns before line feeds and
      // a byte-order mark go, so the name is "A" and its record is replayed.
      {"ReadsTheBytesAsAFile",
       "\xEF\xBB\xBF"
       "1\r\nA\r\n2\r\nP\r\n0 5\r\ngreen\r\nQ\r\n3 2\r\nred\r\n",
       "5 A\r\n", false, 5, 0, "P"},
      // The amber time is never used when no stream is stopped: no cycle takes time.
      {"StopsWhenThePhasesNeverMoveTheClock", "1\nA\n1\nP\n0 5\ngreen\n", "5 A\n", true, 0, 1, "P"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const RunVerdict verdict = RunController(test.configuration, test.scenario);
    ASSERT_TRUE(verdict.ran) << verdict.failure;
    EXPECT_EQ(test.stuck, verdict.stuck);
    EXPECT_EQ(test.time, verdict.time);
    EXPECT_EQ(test.pending, verdict.pending);
    EXPECT_EQ(test.phase, verdict.phase);
  }
}

TEST(ControllerRunTest, SaysWhyWhenTheChildCannotBeMade) {
  const RunVerdict verdict = RunController("1\nA\n1\nP\n0 5\ngreen\n", "5 A\n", [] {
    errno = EAGAIN;
    return pid_t{-1};
  });
  EXPECT_FALSE(verdict.ran);
  EXPECT_EQ(std::string("fork: ") + std::strerror(EAGAIN), verdict.failure);
}

}  // namespace
}  // namespace junctra::tools
