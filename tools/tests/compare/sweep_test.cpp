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

// A time that junctra reads in pieces is swept as junctra reads it: only the piece that is
// the swept time changes, and the new number never runs into its neighbours.
TEST(SweptPlanTest, RewritesTheNumberJunctraReads) {
  const struct {
    const char* times;  // the phase's line of minimum times
    Sweep::Time time;
    long long seconds;
    const char* swept;
    long long green;
    long long amber;
  } kCases[] = {
      // 08 is read as green 0 (octal) and amber 8; "10" is then the first setting line.
      {"08 10", Sweep::kGreen, 18, "18 8 10", 18, 8},
      {"08 10", Sweep::kAmber, 12, "0 12 10", 0, 12},
      {"08 10", Sweep::kGreen, 0, "0 8 10", 0, 8},
      // Octal and hexadecimal times are written back in decimal.
      {"010 0x10", Sweep::kGreen, 20, "20 0x10", 20, 16},
      {"010 0x10", Sweep::kAmber, 9, "010 9", 8, 9},
      // A 0 before an x would be read as hexadecimal.
      {"7 3x", Sweep::kAmber, 0, "7 0 x", 7, 0},
      {"0x1 5", Sweep::kGreen, 2, "2 5", 2, 5},
      {"5\t  3", Sweep::kAmber, 100, "5\t  100", 5, 100},
  };
  for (const auto& test : kCases) {
    ScratchDirectory directory;
    const std::string text =
        "1\nMain Street\n1\nGo\ninitial\n" + std::string(test.times) + "\ngreen\ngreen\n";
    directory.Write("plan.ixc", text);
    Diagnostics diagnostics;
    Plan plan = ReadPlan(directory.File("plan.ixc"), &diagnostics);
    ASSERT_TRUE(plan.phases_read) << test.times;
    Sweep sweep;
    std::string error;
    ASSERT_TRUE(ParseSweep("Go=0:100:1", test.time, &sweep, &error)) << error;
    const std::string swept = SweptPlan(text, sweep, test.seconds, &plan);
    EXPECT_EQ("1\nMain Street\n1\nGo\ninitial\n" + std::string(test.swept) + "\ngreen\ngreen\n",
              swept)
        << test.times;
    directory.Write("swept.ixc", swept);
    const Plan read = ReadPlan(directory.File("swept.ixc"), &diagnostics);
    ASSERT_EQ(1u, read.phases.size()) << test.times;
    EXPECT_EQ(test.green, read.phases[0].min_green) << test.times;
    EXPECT_EQ(test.amber, read.phases[0].min_amber) << test.times;
    EXPECT_EQ(test.green, plan.phases[0].min_green) << test.times;
    EXPECT_EQ(test.amber, plan.phases[0].min_amber) << test.times;
  }
}

TEST(SweepTest, TakesEveryStepUpToTo) {
  Sweep sweep;
  std::string error;
  ASSERT_TRUE(ParseSweep("Walk = now=5:17:5", Sweep::kGreen, &sweep, &error)) << error;
  EXPECT_EQ("Walk = now", sweep.phase);
  EXPECT_EQ((std::vector<long long>{5, 10, 15}), SweepValues(sweep));
  // The longest sweep takes exactly kLongestSweep values.
  ASSERT_TRUE(ParseSweep("P=1:10000:1", Sweep::kGreen, &sweep, &error)) << error;
  EXPECT_EQ(10000u, SweepValues(sweep).size());
  EXPECT_FALSE(ParseSweep("P=1:10001:1", Sweep::kGreen, &sweep, &error));
  ASSERT_TRUE(ParseSweep("P=-3:-3:1", Sweep::kAmber, &sweep, &error)) << error;
  EXPECT_EQ((std::vector<long long>{-3}), SweepValues(sweep));
}

}  // namespace
}  // namespace junctra::tools
