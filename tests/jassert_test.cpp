#include "code/jassert.h"

#include <gtest/gtest.h>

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

// The lines drawn before a failed check are out before its report. Both go to standard
// error here, so that the order of the two shows in what the child wrote.
void DrawThenFailAnAssertion() {
  CharacterDisplayDevice::Redirect(OutputSink(2));
  CharacterDisplayDevice device;
  device.DisplayTime(5);
  device.DisplayPhase(String("Main green"));
  const int drawn_lines = 1;
  JUNCTRA_ASSERT(drawn_lines == 0);
}

TEST(AssertionDeathTest, LinesDrawnBeforeTheCheckComeBeforeItsReport) {
  EXPECT_EXIT(DrawThenFailAnAssertion(), ::testing::ExitedWithCode(3),
              "^   5 : Main green\nAssertion failed: drawn_lines == 0, file jassert_test\\.cpp");
}

TEST(AssertionTest, PassingCheckDoesNothing) {
  int evaluated = 0;
  JUNCTRA_ASSERT(++evaluated == 1);
  EXPECT_EQ(1, evaluated);
}

}  // namespace
