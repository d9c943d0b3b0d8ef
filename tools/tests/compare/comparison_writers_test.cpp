// A comparison written as text: the figures shown, their differences and signs.
#include "tools/compare/comparison_writers.h"

#include <gtest/gtest.h>

#include <sstream>

namespace junctra::tools {
namespace {

Spread One(double value) {
  Spread spread;
  spread.count = 1;
  spread.mean = spread.min = spread.max = value;
  return spread;
}

// Two plans on one stream whose delays per vehicle are `first` and `second` seconds.
Comparison TwoPlans(double first, double second) {
  Comparison comparison;
  comparison.plans = {"a", "b"};
  comparison.streams = {"North"};
  comparison.scenario = "s.txt";
  comparison.points = {{}};
  for (double delay : {first, second}) {
    Cell cell;
    cell.ran = true;
    FigureRow row;
    row.delay_per_vehicle = One(delay);
    row.vehicles = One(12);
    cell.summary.streams = {row};
    cell.summary.all = row;
    comparison.cells.push_back({cell});
  }
  return comparison;
}

// The cells of the text row of `stream` ("North" or "all streams").
std::string Row(const Comparison& comparison, const std::string& stream) {
  std::ostringstream text;
  WriteComparisonText(comparison, text);
  std::istringstream lines(text.str());
  for (std::string line; std::getline(lines, line);) {
    if (line.compare(0, stream.size(), stream) == 0) return line;
  }
  return "";
}

TEST(ComparisonTextTest, ShowsTheDifferenceInDelayWithItsSign) {
  const struct {
    double first, second;
    const char* shown;
  } kCases[] = {
      {10, 12.25, "12.3 (+2.3)"},
      {10, 7.5, "7.5 (-2.5)"},
      // A difference that rounds to nothing shows no sign of where it came from.
      {10, 9.96, "10.0 (+0.0)"},
      {10, 10.04, "10.0 (+0.0)"},
      // 87 s over 20 vehicles, 4.35 s, rounds up as junctra-report rounds it, although its
      // double lies below the half.
      {10, 87.0 / 20, "4.4 (-5.7)"},
  };
  for (const auto& test : kCases) {
    const std::string row = Row(TwoPlans(test.first, test.second), "North");
    EXPECT_NE(std::string::npos, row.find(test.shown)) << row;
  }
  // The level of service follows the delay: C for 30 s, B for 12 s.
  const std::string row = Row(TwoPlans(30, 12), "all streams");
  EXPECT_NE(std::string::npos, row.find("  C  ")) << row;
  EXPECT_NE(std::string::npos, row.find("  B  ")) << row;
}

}  // namespace
}  // namespace junctra::tools
