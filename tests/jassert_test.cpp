#include "code/jassert.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "code/dispdevc.h"

namespace {

void FailAnAssertion() {
  const int stopped_streams = 2;
  JUNCTRA_ASSERT(stopped_streams == 1);
}
const int kAssertionLine = __LINE__ - 2;

TEST(AssertionDeathTest, FailedCheckNamesItsExpressionFileAndLineAndExitsWith3) {
  const std::string report =
      "^Assertion failed: stopped_streams == 1, file jassert_test\\.cpp, line " +
      std::to_string(kAssertionLine) + "\n$";
  EXPECT_EXIT(FailAnAssertion(), ::testing::ExitedWithCode(3), report);
}

// Standard error's descriptor as a sink that gathers blocks, as a file does; with
// `refuse`, a sink that takes nothing, as a full disk.
bool BlockToStandardError(void*, const char* text, std::size_t length) {
  return write(2, text, length) == static_cast<ssize_t>(length);
}
bool Refuse(void*, const char*, std::size_t) { return false; }

// The lines drawn before a failed check are out before its report, whether they went out
// at their end or were held. Both go to standard error here, so that the order of the two
// shows in what the child wrote.
void DrawThenFailAnAssertion(const OutputSink& sink) {
  CharacterDisplayDevice::Redirect(sink);
  CharacterDisplayDevice device;
  device.DisplayTime(5);
  device.DisplayPhase(String("Main green"));
  const int drawn_lines = 1;
  JUNCTRA_ASSERT(drawn_lines == 0);
}

TEST(AssertionDeathTest, LinesDrawnBeforeTheCheckComeBeforeItsReport) {
  const char kReport[] =
      "^   5 : Main green\nAssertion failed: drawn_lines == 0, file jassert_test\\.cpp";
  EXPECT_EXIT(DrawThenFailAnAssertion(OutputSink(2)), ::testing::ExitedWithCode(3), kReport);
  EXPECT_EXIT(
      DrawThenFailAnAssertion(OutputSink(&BlockToStandardError, nullptr, OutputSink::kInBlocks)),
      ::testing::ExitedWithCode(3), kReport);
}

// Held lines that standard output refuses were the run's first failure: that is what the
// report says.
TEST(AssertionDeathTest, RefusedHeldLinesAreReportedInsteadOfTheCheck) {
  EXPECT_EXIT(DrawThenFailAnAssertion(OutputSink(&Refuse, nullptr, OutputSink::kInBlocks)),
              ::testing::ExitedWithCode(3), "^Cannot Write Simulation Output\n$");
}

TEST(AssertionTest, PassingCheckDoesNothing) {
  int evaluated = 0;
  JUNCTRA_ASSERT(++evaluated == 1);
  EXPECT_EQ(1, evaluated);
}

}  // namespace
