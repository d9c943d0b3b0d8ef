// The compared figures over replications.
#include "tools/compare/comparison.h"

#include <gtest/gtest.h>

#include <cmath>

namespace junctra::tools {
namespace {

RunFigures OneRun(std::size_t at_red, std::size_t served, long long total, long long longest) {
  RunFigures run;
  StreamFigures stream;
  stream.at_red = at_red;
  stream.served = served;
  stream.unserved = at_red - served;
  stream.total_wait = total;
  stream.longest_wait = longest;
  run.streams = {stream, StreamFigures()};
  return run;
}

TEST(SummariseTest, GivesMeanSpreadAndRangeOfTheKnownFigures) {
  // Waits of 10 and 20 s on average; the third run served nobody, so it has no wait.
  const Summary summary =
      Summarise({OneRun(2, 2, 20, 12), OneRun(4, 3, 60, 30), OneRun(1, 0, 0, 0)});
  const FigureRow& row = summary.streams[0];
  EXPECT_EQ(3u, row.at_red.count);
  EXPECT_DOUBLE_EQ(7.0 / 3, row.at_red.mean);
  EXPECT_DOUBLE_EQ(1, row.at_red.min);
  EXPECT_DOUBLE_EQ(4, row.at_red.max);
  EXPECT_EQ(2u, row.mean_wait.count);
  EXPECT_DOUBLE_EQ(15, row.mean_wait.mean);
  EXPECT_DOUBLE_EQ(std::sqrt(50.0), row.mean_wait.sd);
  EXPECT_DOUBLE_EQ(21, row.longest_wait.mean);
  EXPECT_DOUBLE_EQ(2.0 / 3, row.unserved.mean);
  // The second stream saw nothing: no wait is known, the counts are 0.
  EXPECT_EQ(0u, summary.streams[1].mean_wait.count);
  EXPECT_DOUBLE_EQ(0, summary.streams[1].at_red.sd);
  // Over all streams the first stream's figures, since the other adds nothing.
  EXPECT_DOUBLE_EQ(15, summary.all.mean_wait.mean);
  EXPECT_DOUBLE_EQ(30, summary.all.longest_wait.max);
}

}  // namespace
}  // namespace junctra::tools
