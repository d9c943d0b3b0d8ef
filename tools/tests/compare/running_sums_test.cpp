// Exact sums of figures: the same summary however the values are grouped and ordered.
#include "tools/compare/running_sums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace junctra::tools {
namespace {

// Values go in one at a time in the vector's order, so the order a caller passes is the order of
// the Add calls. An empty vector gives the figure as first constructed.
RunningFigure FigureOf(const std::vector<double>& values) {
  RunningFigure figure;
  for (double value : values) figure.Add(value);
  return figure;
}

TEST(RunningFigureTest, SummarisesAsTheExactValuesDo) {
  const struct {
    const char* name;
    std::vector<double> values;
    // Worked for the eight values 2 to 9: they sum to 40, so the mean is 5; the squared deviations
    // sum to 32, and 32 over n - 1 = 7 gives the sd under the root.
    double mean;
    double sd;
  } kCases[] = {
      {"one value is its own mean", {13.333333333333334}, 13.333333333333334, 0},
      {"equal values spread nothing", {0.1, 0.1, 0.1}, 0.1, 0},
      {"the sample sd divides by n - 1", {2, 4, 4, 4, 5, 5, 7, 9}, 5, std::sqrt(32.0 / 7)},
      // 0.1 + 0.2 + 0.3 in doubles is 0.6000000000000001; their exact sum over 3 is 0.2.
      {"the mean is rounded once", {0.1, 0.2, 0.3}, 0.2, 0.1},
      {"tiny beside huge", {1e150, 1e-150}, 5e149, 1e150 / std::sqrt(2.0)},
      {"zeros", {0, 0}, 0, 0},
  };
  for (const auto& test : kCases) {
    const Spread spread = FigureOf(test.values).Summary();
    EXPECT_EQ(test.values.size(), spread.count) << test.name;
    // The mean must match to the last bit, while the sd gets a few units in the last place,
    // because its expected value is itself the result of rounded divisions and roots.
    EXPECT_EQ(test.mean, spread.mean) << test.name;
    EXPECT_DOUBLE_EQ(test.sd, spread.sd) << test.name;
    // Dereferencing the minimum needs at least one value, so no case may have an empty list.
    EXPECT_EQ(*std::min_element(test.values.begin(), test.values.end()), spread.min) << test.name;
    EXPECT_EQ(*std::max_element(test.values.begin(), test.values.end()), spread.max) << test.name;
  }
}

// Whatever the split into groups and the order of values and groups, the sums, their
// text and the summary are the same to the last bit.
TEST(RunningFigureTest, MergesToTheSameSumsWhateverTheGrouping) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> wait(0, 200);
  for (int trial = 0; trial < 50; ++trial) {
    std::vector<double> values;
    for (int i = 0; i < 40; ++i)
      values.push_back(i % 7 == 0 ? std::floor(wait(random)) : wait(random) / 3);
    // Summed before the shuffle, so the reference keeps the drawn order while the groups below
    // take another.
    const RunningFigure whole = FigureOf(values);
    std::shuffle(values.begin(), values.end(), random);
    RunningFigure merged;
    std::vector<RunningFigure> groups;
    for (std::size_t begin = 0; begin < values.size();) {
      // Groups hold 1 to 9 values, the last cut at the end: from 38 with size 5 it takes two
      // values, and begin becomes 43, which ends the loop.
      const std::size_t size = 1 + random() % 9;
      groups.push_back(FigureOf(std::vector<double>(
          values.begin() + begin, values.begin() + std::min(values.size(), begin + size))));
      begin += size;
    }
    std::shuffle(groups.begin(), groups.end(), random);
    for (const RunningFigure& group : groups) merged.Merge(group);
    ASSERT_TRUE(merged == whole) << trial;
    EXPECT_EQ(whole.sum.Text(), merged.sum.Text());
    EXPECT_EQ(whole.squares.Text(), merged.squares.Text());
    const Spread a = whole.Summary();
    const Spread b = merged.Summary();
    EXPECT_EQ(a.mean, b.mean);
    EXPECT_EQ(a.sd, b.sd);
  }
}

TEST(ExactSumTest, ReadsBackWhatItWrites) {
  // The empty sum must write some text too, since the empty string is refused below.
  for (const std::vector<double>& values :
       {std::vector<double>{}, {0.5}, {3, 1e-300}, {1e300, 1e300, 0.75}}) {
    ExactSum sum;
    for (double value : values) sum.Add(value);
    ExactSum read;
    ASSERT_TRUE(ExactSum::FromText(sum.Text(), &read)) << sum.Text();
    EXPECT_TRUE(read == sum) << sum.Text();
  }
  ExactSum one;
  one.Add(1);
  EXPECT_EQ("1p0", one.Text());
  ExactSum ignored;
  for (const char* bad :
       {"", "p", "1p", "xp0", "01p0", "0p3", "1p1.5", "1p-", "1 p0", "1p0000000001"}) {
    EXPECT_FALSE(ExactSum::FromText(bad, &ignored)) << bad;
  }
}

}  // namespace
}  // namespace junctra::tools
