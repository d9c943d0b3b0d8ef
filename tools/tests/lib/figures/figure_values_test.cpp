// Each figure of a stream's row as one exact value, known only where it means something,
// and the places every tool shows it with.
#include "tools/lib/figures/figure_values.h"

#include <gtest/gtest.h>

namespace junctra::tools {
namespace {

// A stream of a run on a clock of tenths: 4 detections at red, 3 served after 95 tenths in
// all; 5 vehicles, 123 tenths of delay; 2 greens, 1 of them a split failure.
StreamFigures Stream() {
  StreamFigures stream;
  // Of the 4 detections that came at red, 3 were served and 1 was not, so at_red is served plus
  // unserved. The other 2 of the 6 came outside red.
  stream.detections = 6;
  stream.at_red = 4;
  stream.served = 3;
  stream.unserved = 1;
  // Times here are in ticks. At 10 ticks a second, 95 ticks over 3 served detections is 95 / 30,
  // about 3.17 s.
  stream.total_wait = 95;
  stream.longest_wait = 40;
  stream.greens = 2;
  // Slot 0 is the one the green time is read from: 300 ticks make 30 s.
  stream.seconds[0] = 300;
  stream.has_queue = true;
  stream.vehicles = 5;
  stream.total_delay = 123;
  stream.delay_p95 = 70;
  stream.longest_queue = 3;
  stream.longest_queue_at = 15;
  stream.split_failures = 1;
  stream.detector_events = 5;
  // The share on green is taken over detector_events, not over detections: 2 of 5 is 0.4, where 2
  // of 6 would not be.
  stream.arrivals_on_green = 2;
  return stream;
}

TEST(FigureValuesTest, EachFigureIsItsExactQuotientWhereItIsKnown) {
  // No vehicle came and no detection at red was served.
  StreamFigures idle = Stream();
  // The divisors go to zero while total_delay, delay_p95 and longest_queue_at keep their old
  // values. A figure must therefore be found unknown from the counts, and a leftover such as the
  // 70 ticks of delay_p95 must not come through.
  idle.vehicles = idle.detector_events = idle.longest_queue = 0;
  idle.served = 0;
  StreamFigures no_queue = Stream();
  // The other queue fields still hold numbers, 5 vehicles among them, so this flag alone has to
  // make the queue figures unknown. The wait figures do not depend on it.
  no_queue.has_queue = false;
  const struct {
    const char* name;
    StreamFigures stream;
    bool all;
    Figure figure;
    bool known;
    double value;
  } kCases[] = {
      {"detections", Stream(), false, Figure::kDetections, true, 6},
      {"mean wait, in seconds", Stream(), false, Figure::kMeanWaitForGreen, true, 95.0 / 30},
      {"longest wait", Stream(), false, Figure::kLongestWaitForGreen, true, 4},
      {"no wait where none was served", idle, false, Figure::kMeanWaitForGreen, false, 0},
      {"green time", Stream(), false, Figure::kGreenTime, true, 30},
      {"delay per vehicle", Stream(), false, Figure::kDelayPerVehicle, true, 12.3 / 5},
      {"vehicle-hours", Stream(), false, Figure::kTotalDelay, true, 12.3 / 3600},
      {"95th percentile", Stream(), false, Figure::kDelayP95, true, 7},
      {"when the queue was longest", Stream(), false, Figure::kLongestQueueAt, true, 1.5},
      {"arrivals on green", Stream(), false, Figure::kArrivalsOnGreen, true, 0.4},
      {"split failure share", Stream(), false, Figure::kSplitFailureShare, true, 0.5},
      {"no delay without vehicles", idle, false, Figure::kDelayPerVehicle, false, 0},
      {"no percentile without vehicles", idle, false, Figure::kDelayP95, false, 0},
      {"no time of a queue never formed", idle, false, Figure::kLongestQueueAt, false, 0},
      {"vehicles count without any", idle, false, Figure::kVehicles, true, 0},
      {"no queue figure without arrivals", no_queue, false, Figure::kVehicles, false, 0},
      {"the wait figures without arrivals", no_queue, false, Figure::kDetections, true, 6},
      // The row of all streams: none of a stream's own signal figures.
      {"all: no greens", Stream(), true, Figure::kGreens, false, 0},
      {"all: no colour times", Stream(), true, Figure::kRedTime, false, 0},
      {"all: no share of greens", Stream(), true, Figure::kSplitFailureShare, false, 0},
      {"all: its percentile", Stream(), true, Figure::kDelayP95, true, 7},
      {"all: its longest queue", Stream(), true, Figure::kLongestQueue, true, 3},
      {"a row key is no value", Stream(), false, Figure::kStream, false, 0},
      {"the level of service is no value", Stream(), false, Figure::kLevelOfService, false, 0},
  };
  for (const auto& test : kCases) {
    Quotient value;
    // The clock is 10 ticks a second for each case. The return value tells whether the figure is
    // known, which keeps a true zero, such as no vehicles, apart from a figure that has no
    // meaning.
    EXPECT_EQ(test.known, StreamFigureValue(test.stream, test.figure, 10, test.all, &value))
        << test.name;
    // The value is compared only for a known figure, so the 0 in the unknown cases is a filler and
    // not an expected result.
    if (test.known) {
      EXPECT_DOUBLE_EQ(test.value, value.Value()) << test.name;
    }
  }
}

// Counts take no decimals. Plain times take as many as one tick needs: 0, 1 or 3 places for 1, 10
// or 1000 ticks a second. Means keep one place whatever the clock, even at 1000 ticks, and shares
// and vehicle-hours keep three.
TEST(FigureValuesTest, PlacesFollowTheKindOfFigureAndTheClock) {
  const struct {
    Figure figure;
    long long ticks_per_second;
    int places;
  } kCases[] = {
      {Figure::kDetections, 10, 0},        {Figure::kLongestQueue, 10, 0},
      {Figure::kGreenTime, 1, 0},          {Figure::kGreenTime, 10, 1},
      {Figure::kDelayP95, 1000, 3},        {Figure::kMeanWaitForGreen, 1000, 1},
      {Figure::kDelayPerVehicle, 1, 1},    {Figure::kMeanCycle, 1, 1},
      {Figure::kTotalDelay, 1, 3},         {Figure::kArrivalsOnGreen, 1, 3},
      {Figure::kSplitFailureShare, 10, 3}, {Figure::kPeriodStart, 10, 1},
  };
  for (const auto& test : kCases) {
    EXPECT_EQ(test.places, PlacesOf(test.figure, test.ticks_per_second))
        << NameOf(test.figure) << " at " << test.ticks_per_second;
  }
}

}  // namespace
}  // namespace junctra::tools
