#include "code/jassert.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(AssertionTest, PassingCheckDoesNothing) {
  int evaluated = 0;
  JUNCTRA_ASSERT(++evaluated == 1);
  EXPECT_EQ(1, evaluated);
}

}  // namespace
