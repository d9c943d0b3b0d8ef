#include "tools/lib/traffic/arrivals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "tools/lib/traffic/demand.h"
#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

// The records of a scenario as (second, name), in file order.
std::vector<std::pair<long long, std::string>> Records(const std::string& scenario) {
  std::vector<std::pair<long long, std::string>> records;
  std::istringstream in(scenario);
  for (std::string line; std::getline(in, line);) {
    const std::size_t blank = line.find(' ');
    records.emplace_back(std::stoll(line.substr(0, blank)), line.substr(blank + 1));
  }
  return records;
}

std::string Scenario(const std::vector<DemandRow>& rows, const ArrivalOptions& options) {
  std::ostringstream out;
  WriteScenario(rows, options, out);
  return out.str();
}

DemandRow Row(const std::string& stream, long long from, long long to, double vehicles) {
  DemandRow row;
  row.stream = stream;
  row.from = from;
  row.to = to;
  row.vehicles = vehicles;
  row.units = static_cast<WideInteger>(std::llround(vehicles * 1e9)) * 3600;
  return row;
}

// The uniform file was checked against an independent computation in exact fractions.
TEST(ArrivalsTest, GoldenScenariosAreReproducedByteForByte) {
  const struct {
    const char* demand;
    const char* stored;
    std::uint64_t seed;
    double min_headway;
    bool uniform;
  } kCases[] = {{"golden-demand.csv", "golden-scenario.txt", 20260101, 0, false},
                {"golden-demand.csv", "golden-scenario-headway.txt", 7, 2.5, false},
                {"golden-uniform-demand.csv", "golden-uniform-scenario.txt", 1, 0, true}};
  for (const auto& c : kCases) {
    std::vector<DemandRow> rows;
    std::string error;
    ASSERT_TRUE(ReadDemand(std::string(JUNCTRA_TEST_DATA_DIR "/") + c.demand, &rows, &error))
        << error;
    ArrivalOptions options;
    options.seed = c.seed;
    options.min_headway = c.min_headway;
    options.uniform = c.uniform;
    EXPECT_EQ(Scenario(rows, options), ReadFile(std::string(JUNCTRA_TEST_DATA_DIR "/") + c.stored))
        << c.stored << ": the arrivals changed, the generator is no longer the one that made it";
  }
}

// Uniform arrivals follow the rule exactly: vehicle k at the latest second where the
// summed demand has not passed k + 1/2.
TEST(ArrivalsTest, UniformArrivalsAreWhereExactArithmeticPutsThem) {
  const struct Case {
    const char* name;
    std::vector<DemandRow> rows;
    double min_headway;
    std::size_t count;
    std::vector<std::pair<std::size_t, long long>> records;  // (index, second)
  } kCases[] = {
      // Vehicle 14 is due at exactly 29 s; a headway of the spacing keeps every vehicle.
      {"on a whole second", {Row("A", 0, 100, 50)}, 2, 50, {{0, 1}, {14, 29}, {49, 99}}},
      {"at the headway limit", {Row("A", 0, 3600, 3600)}, 1, 3600, {{0, 0}, {3599, 3599}}},
      {"a later row moves no earlier arrival",
       {Row("A", 0, 1800, 52), Row("A", 1381, 2410, 1)},
       0,
       53,
       {{6, 225}}},
      {"a row of no vehicles changes nothing",
       {Row("A", 0, 900, 1.5), Row("A", 0, 1, 0)},
       0,
       1,
       {{0, 300}}},
      // In doubles, 0.1 + 0.2 + 0.2 passes one half, and a vehicle came at 29.
      {"a demand of exactly one half has no vehicle",
       {Row("A", 0, 10, 0.1), Row("A", 10, 20, 0.2), Row("A", 20, 30, 0.2)},
       0,
       0,
       {}},
  };
  for (const Case& c : kCases) {
    ArrivalOptions options;
    options.uniform = true;
    options.min_headway = c.min_headway;
    std::string error;
    ASSERT_TRUE(CheckHeadway("d.csv", c.rows, options, &error)) << c.name << ": " << error;
    const auto records = Records(Scenario(c.rows, options));
    ASSERT_EQ(records.size(), c.count) << c.name;
    for (const auto& [index, second] : c.records)
      EXPECT_EQ(records[index].first, second) << c.name << ": vehicle " << index;
  }
}

// With a minimum headway, a stretch of demand starts as if it had always run: the mean
// count is the demand. 4,000 seeds give a standard error below 0.04 vehicles; starting
// every stretch with a fresh exponential gave 6.18.
TEST(ArrivalsTest, PoissonWithAHeadwayKeepsTheMeanCount) {
  const struct {
    std::vector<DemandRow> rows;
    double min_headway;
    double mean;
  } kCases[] = {{{Row("A", 0, 30, 6)}, 3, 6}, {{Row("A", 0, 30, 6), Row("A", 100, 110, 3)}, 2, 9}};
  for (const auto& c : kCases) {
    long long total = 0;
    const int kSeeds = 4000;
    for (int seed = 1; seed <= kSeeds; ++seed) {
      ArrivalOptions options;
      options.seed = static_cast<std::uint64_t>(seed);
      options.min_headway = c.min_headway;
      total += static_cast<long long>(Records(Scenario(c.rows, options)).size());
    }
    EXPECT_NEAR(static_cast<double>(total) / kSeeds, c.mean, 0.12) << c.mean;
  }
}

TEST(ArrivalsTest, TenHoursOfPoissonArrivalsHaveTheDemandsCountAndHeadway) {
  // Each seed's count must lie within 4 standard deviations (sqrt 6000) of 6000. One run's
  // mean headway is its count seen the other way round, 2% being only 1.5 deviations; the
  // headways of ten runs together make 2% almost 5 deviations, which only a biased
  // generator misses.
  double headway_sum = 0;
  long long headways = 0;
  for (std::uint64_t seed = 1; seed <= 10; ++seed) {
    ArrivalOptions options;
    options.seed = seed;
    const auto records = Records(Scenario({Row("Main Street", 0, 36000, 6000)}, options));
    EXPECT_LT(std::abs(static_cast<double>(records.size()) - 6000), 4 * std::sqrt(6000.0))
        << "seed " << seed;
    ASSERT_GT(records.size(), 1u);
    headway_sum += static_cast<double>(records.back().first - records.front().first);
    headways += static_cast<long long>(records.size()) - 1;
  }
  EXPECT_NEAR(headway_sum / static_cast<double>(headways), 6.0, 0.02 * 6.0);
}

TEST(ArrivalsTest, UniformArrivalsGiveEachPeriodItsCountInsideIt) {
  ArrivalOptions options;
  options.uniform = true;
  const std::vector<DemandRow> rows = {Row("A", 0, 900, 7), Row("A", 900, 1800, 13),
                                       Row("B", 300, 301, 1), Row("A", 3600, 3660, 60)};
  std::map<std::pair<std::string, long long>, int> per_period;
  for (const auto& [second, name] : Records(Scenario(rows, options))) {
    bool inside = false;
    for (const DemandRow& row : rows) {
      if (row.stream == name && second >= row.from && second < row.to) {
        ++per_period[{name, row.from}];
        inside = true;
      }
    }
    EXPECT_TRUE(inside) << second << " " << name;
  }
  for (const DemandRow& row : rows) {
    const int count = per_period[{row.stream, row.from}];
    EXPECT_EQ(count, row.vehicles) << row.stream << row.from;
  }
}

TEST(ArrivalsTest, FractionalUniformCountsCarryOver) {
  ArrivalOptions options;
  options.uniform = true;
  std::vector<DemandRow> rows;
  for (int period = 0; period < 4; ++period)
    rows.push_back(Row("A", period * 900, period * 900 + 900, 2.5));
  EXPECT_EQ(Records(Scenario(rows, options)).size(), 10u);
}

TEST(ArrivalsTest, PoissonVehiclesFallInsideTheirPeriods) {
  const std::vector<DemandRow> rows = {Row("A", 100, 160, 30), Row("A", 1000, 1003, 5),
                                       Row("B", 50, 51, 3)};
  for (std::uint64_t seed = 1; seed <= 50; ++seed) {
    ArrivalOptions options;
    options.seed = seed;
    for (const auto& [second, name] : Records(Scenario(rows, options))) {
      const bool inside = name == "A"
                              ? (second >= 100 && second < 160) || (second >= 1000 && second < 1003)
                              : second == 50;
      EXPECT_TRUE(inside) << "seed " << seed << ": " << second << " " << name;
    }
  }
}

TEST(ArrivalsTest, MinimumHeadwayHoldsAcrossOverlappingRows) {
  // Two overlapping rows of one stream, 1500 veh/h together where they overlap.
  const std::vector<DemandRow> rows = {Row("A", 0, 3600, 900), Row("A", 1800, 3600, 300),
                                       Row("B", 0, 3600, 1000)};
  for (bool uniform : {false, true}) {
    ArrivalOptions options;
    options.uniform = uniform;
    options.min_headway = 2;
    std::string error;
    ASSERT_TRUE(CheckHeadway("d.csv", rows, options, &error)) << error;
    std::map<std::string, long long> last;
    std::map<std::string, int> count;
    for (const auto& [second, name] : Records(Scenario(rows, options))) {
      if (last.count(name)) {
        EXPECT_GE(second - last[name], 2) << name << " at " << second;
      }
      last[name] = second;
      ++count[name];
    }
    // The headway shifts the exponential, it does not thin the demand.
    EXPECT_NEAR(count["A"], 1200, 4 * std::sqrt(1200.0)) << uniform;
    EXPECT_NEAR(count["B"], 1000, 4 * std::sqrt(1000.0)) << uniform;
  }
}

TEST(ArrivalsTest, HeadwayCheckNamesTheRowThatAsksTooMuch) {
  std::vector<DemandRow> rows = {Row("A", 0, 900, 100), Row("A", 900, 1800, 450)};
  rows[1].line = 3;
  ArrivalOptions options;
  options.min_headway = 2;
  std::string error;
  EXPECT_FALSE(CheckHeadway("d.csv", rows, options, &error));
  EXPECT_EQ(error,
            "d.csv:3: error: 'A' asks for 1800 veh/h from 0:15:00 to 0:30:00; with a minimum "
            "headway of 2 s, poisson arrivals need less than 1800 veh/h");
  options.uniform = true;
  EXPECT_TRUE(CheckHeadway("d.csv", rows, options, &error));
}

TEST(ArrivalsTest, TiesFollowTheRowsAndStreamsAreIndependent) {
  ArrivalOptions options;
  options.uniform = true;
  EXPECT_EQ(Scenario({Row("Side", 10, 11, 1), Row("Main", 10, 11, 1)}, options),
            "10 Side\n10 Main\n");
  // A stream's arrivals do not change when another stream is added before it.
  options.uniform = false;
  const std::string alone = Scenario({Row("Main", 0, 3600, 500)}, options);
  std::string with_other;
  for (const auto& [second, name] :
       Records(Scenario({Row("Side", 0, 3600, 500), Row("Main", 0, 3600, 500)}, options))) {
    if (name == "Main") with_other += std::to_string(second) + " Main\n";
  }
  EXPECT_EQ(with_other, alone);
}

}  // namespace
}  // namespace junctra::tools
