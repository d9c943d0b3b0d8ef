// The work of a comparison: the grid's points from their numbers, its bounds, its parts,
// the order its runs are handed out in.
#include "tools/compare/work.h"

#include <gtest/gtest.h>

#include <random>

namespace junctra::tools {
namespace {

Sweep SweepOf(const std::string& text, Sweep::Time time) {
  Sweep sweep;
  std::string error;
  EXPECT_TRUE(ParseSweep(text, time, &sweep, &error)) << error;
  return sweep;
}

TEST(GridTest, NumbersPointsWithTheFirstSweepChangingSlowest) {
  const Grid grid({SweepOf("A=5:15:5", Sweep::kGreen), SweepOf("B=-1:0:1", Sweep::kAmber)});
  ASSERT_EQ(6u, grid.Points());
  const std::vector<std::vector<long long>> expected = {{5, -1}, {5, 0},   {10, -1},
                                                        {10, 0}, {15, -1}, {15, 0}};
  for (std::uint64_t point = 0; point < grid.Points(); ++point) {
    EXPECT_EQ(expected[point], grid.Point(point)) << point;
  }
  EXPECT_EQ(1u, Grid({}).Points());
  EXPECT_TRUE(Grid({}).Point(0).empty());
}

TEST(WorkShapeTest, RefusesWorkBeyondItsBounds) {
  const struct {
    std::uint64_t plans, points, replications;
    bool accepted;
  } kCases[] = {
      {1, 10000, 1, true},        // the longest sweep
      {2, 12, 100000, true},      // the most seeds on a small grid
      {1, 100000000, 1, false},   // 10^4 x 10^4 sweep values
      {100, 100000, 1, false},    // too many rows
      {10, 12, 100000, false},    // 12 million runs
      {1, UINT64_MAX, 2, false},  // beyond counting
  };
  for (const auto& test : kCases) {
    const WorkShape shape{test.plans, test.points, test.replications};
    std::string error;
    EXPECT_EQ(test.accepted, shape.Check(&error))
        << test.plans << " x " << test.points << " x " << test.replications << ": " << error;
  }
}

// The parts of any split cover every run once, in order, and differ in size by one at most.
TEST(PartOfWorkTest, CoversEveryRunOnceInPartsOfAboutEqualSize) {
  std::mt19937_64 random(3);
  for (int trial = 0; trial < 200; ++trial) {
    const std::uint64_t runs = random() % 1000;
    const std::uint64_t parts = 1 + random() % 40;
    std::uint64_t next = 0;
    std::uint64_t smallest = UINT64_MAX;
    std::uint64_t largest = 0;
    for (std::uint64_t part = 1; part <= parts; ++part) {
      std::uint64_t first = 0;
      std::uint64_t end = 0;
      PartOfWork(runs, part, parts, &first, &end);
      ASSERT_EQ(next, first);
      next = end;
      smallest = std::min(smallest, end - first);
      largest = std::max(largest, end - first);
    }
    EXPECT_EQ(runs, next);
    EXPECT_LE(largest - smallest, 1u);
  }
}

// Whatever the shape, the span and the jobs, the blocks hold every run of the span once;
// a block of more than one run holds one replication, each of its cells once.
TEST(WorkOrderTest, HandsOutEveryRunOfTheSpanOnceAndOneReplicationABlock) {
  std::mt19937_64 random(5);
  for (int trial = 0; trial < 300; ++trial) {
    const WorkShape shape{1 + random() % 3, 1 + random() % 6, 1 + random() % 40};
    const std::uint64_t part = 1 + random() % 4;
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    PartOfWork(shape.Runs(), part, part + random() % 3, &first, &end);
    const unsigned int jobs = 1 + static_cast<unsigned int>(random() % 16);
    const WorkOrder order(shape, first, end, jobs);
    std::vector<int> taken(shape.Runs(), 0);
    std::uint64_t counted = 0;
    std::vector<std::size_t> runs;
    for (std::uint64_t block = 0; block < order.Blocks(); ++block) {
      order.RunsOf(block, &runs);
      for (std::size_t run : runs) {
        ASSERT_LT(run, taken.size());
        ++taken[run];
        EXPECT_EQ(shape.ReplicationOf(runs.front()), shape.ReplicationOf(run));
      }
      counted += runs.size();
    }
    EXPECT_EQ(end - first, order.Runs());
    EXPECT_EQ(end - first, counted);
    for (std::uint64_t run = 0; run < taken.size(); ++run) {
      ASSERT_EQ(run >= first && run < end ? 1 : 0, taken[run])
          << "run " << run << " of " << first << " to " << end << ", " << jobs << " jobs";
    }
  }
}

TEST(WorkOrderTest, DrawsAReplicationOnceForItsCellsUntilTheLastJobsReplications) {
  // 2 plans x 3 points, 10 replications, 4 jobs: 6 blocks of 6 runs, then 24 of one.
  const WorkShape shape{2, 3, 10};
  const WorkOrder order(shape, 0, shape.Runs(), 4);
  ASSERT_EQ(6u + 24u, order.Blocks());
  std::vector<std::size_t> runs;
  order.RunsOf(0, &runs);
  EXPECT_EQ((std::vector<std::size_t>{0, 10, 20, 30, 40, 50}), runs);
  order.RunsOf(5, &runs);
  EXPECT_EQ((std::vector<std::size_t>{5, 15, 25, 35, 45, 55}), runs);
  order.RunsOf(6, &runs);
  EXPECT_EQ((std::vector<std::size_t>{6}), runs);
  order.RunsOf(29, &runs);
  EXPECT_EQ((std::vector<std::size_t>{59}), runs);
}

}  // namespace
}  // namespace junctra::tools
