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
  // All streams together, as the figures layer gives them: the first stream's, since the
  // other saw nothing.
  run.all = stream;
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

// A stream whose queue was worked out: `vehicles` with `delay` seconds of delay in all.
StreamFigures Queued(std::size_t vehicles, long long delay, std::size_t split_failures,
                     std::size_t on_green) {
  StreamFigures stream;
  stream.has_queue = true;
  stream.vehicles = vehicles;
  stream.total_delay = delay;
  stream.split_failures = split_failures;
  stream.greens = 4;
  stream.detector_events = vehicles;
  stream.arrivals_on_green = on_green;
  stream.delay_p95 = 30;
  return stream;
}

TEST(SummariseTest, CarriesTheQueueFiguresAndSumsThemOverAllStreams) {
  RunFigures run;
  run.streams = {Queued(10, 200, 1, 4), Queued(30, 1800, 3, 6)};
  // All streams as the figures layer gives them: the sums, and a percentile and a longest
  // queue over every vehicle, which no stream's own figures give.
  run.all = Queued(40, 2000, 4, 10);
  run.all.delay_p95 = 45;
  run.all.longest_queue = 7;
  RunFigures empty;
  empty.streams = {Queued(0, 0, 0, 0), StreamFigures()};
  empty.all = Queued(0, 0, 0, 0);
  const Summary summary = Summarise({run, empty});
  const FigureRow& first = summary.streams[0];
  EXPECT_DOUBLE_EQ(5, first.vehicles.mean);
  // A run without vehicles has no delay per vehicle: only the first counts.
  EXPECT_EQ(1u, first.delay_per_vehicle.count);
  EXPECT_DOUBLE_EQ(20, first.delay_per_vehicle.mean);
  EXPECT_DOUBLE_EQ(200.0 / 3600 / 2, first.total_delay.mean);
  EXPECT_DOUBLE_EQ(0.4, first.arrivals_on_green.mean);
  EXPECT_DOUBLE_EQ(0.25, first.split_failure_share.max);
  EXPECT_DOUBLE_EQ(30, first.delay_p95.max);
  // The second stream's queue is unknown in the second run.
  EXPECT_EQ(1u, summary.streams[1].vehicles.count);
  // All streams: the row the figures layer gave, its percentile and longest queue
  // included; none of a stream's own signal figures, and so no share of its greens.
  EXPECT_DOUBLE_EQ(2000.0 / 40, summary.all.delay_per_vehicle.max);
  EXPECT_DOUBLE_EQ(4, summary.all.split_failures.max);
  EXPECT_DOUBLE_EQ(10.0 / 40, summary.all.arrivals_on_green.max);
  EXPECT_EQ(1u, summary.all.delay_p95.count);
  EXPECT_DOUBLE_EQ(45, summary.all.delay_p95.max);
  EXPECT_DOUBLE_EQ(7, summary.all.longest_queue.max);
  EXPECT_EQ(0u, summary.all.green_time.count);
  EXPECT_EQ(0u, summary.all.greens.count);
  EXPECT_EQ(0u, summary.all.split_failure_share.count);
}

}  // namespace
}  // namespace junctra::tools
