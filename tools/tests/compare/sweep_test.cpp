// Sweeps read from their option text, and the plan rewritten at one value of a sweep.
#include "tools/compare/sweep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/lib/input/plan_reader.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

// The sweep rewrites the one number and leaves every other byte: line ends, comments,
// the other time on its line, and a second sweep of the same phase.
TEST(SweptPlanTest, ChangesOnlyTheSweptNumber) {
  ScratchDirectory directory;
  const std::string text =
      "2\r\nMain Street\r\nSide Street\r\n2\r\nMain green\r\ninitial\r\n  030 5\r\nGreen\r\n"
      "red\r\nSide green\r\n20\r\n   10\r\nred\r\nGREEN\r\nanything after the last record\r\n";
  directory.Write("plan.ixc", text);
  Diagnostics diagnostics;
  Plan plan = ReadPlan(directory.File("plan.ixc"), &diagnostics);
  ASSERT_EQ(nullptr, plan.rejection);
  Sweep green, amber, side;
  std::string error;
  ASSERT_TRUE(ParseSweep("Main green=100:100:1", Sweep::kGreen, &green, &error)) << error;
  ASSERT_TRUE(ParseSweep("Main green=7:7:1", Sweep::kAmber, &amber, &error)) << error;
  ASSERT_TRUE(ParseSweep("Side green=9:9:1", Sweep::kAmber, &side, &error)) << error;
  std::string swept = SweptPlan(text, green, 100, &plan);
  swept = SweptPlan(swept, amber, 7, &plan);
  swept = SweptPlan(swept, side, 9, &plan);
  EXPECT_EQ(
      "2\r\nMain Street\r\nSide Street\r\n2\r\nMain green\r\ninitial\r\n  100 7\r\nGreen\r\n"
      "red\r\nSide green\r\n20\r\n   9\r\nred\r\nGREEN\r\nanything after the last record\r\n",
      swept);
  EXPECT_EQ(100, plan.phases[0].min_green);
  EXPECT_EQ(7, plan.phases[0].min_amber);
  EXPECT_EQ(9, plan.phases[1].min_amber);
  // The plan read back from the new text is the plan the sweep describes.
  directory.Write("swept.ixc", swept);
  const Plan read = ReadPlan(directory.File("swept.ixc"), &diagnostics);
  EXPECT_EQ(100, read.phases[0].min_green);
  EXPECT_EQ(7, read.phases[0].min_amber);
  EXPECT_EQ(9, read.phases[1].min_amber);
}

TEST(SweepTest, TakesEveryStepUpToTo) {
  Sweep sweep;
  std::string error;
  ASSERT_TRUE(ParseSweep("Walk = now=5:17:5", Sweep::kGreen, &sweep, &error)) << error;
  EXPECT_EQ("Walk = now", sweep.phase);
  EXPECT_EQ((std::vector<long long>{5, 10, 15}), SweepValues(sweep));
  ASSERT_TRUE(ParseSweep("P=-3:-3:1", Sweep::kAmber, &sweep, &error)) << error;
  EXPECT_EQ((std::vector<long long>{-3}), SweepValues(sweep));
}

}  // namespace
}  // namespace junctra::tools
