/*
 * Works out a stream's figures as exact fractions and, separately, the decimals each is shown
 * with. StreamFigureValue asks ValueOf for a fraction and a flag saying whether it means anything,
 * and passes on only known values. Ticks stay whole numbers with the clock rate in the
 * denominator, so rounding is left to the caller. A new stream figure needs a case in ValueOf, and
 * one in PlacesOf unless it is shown without decimals.
 */
#include "tools/lib/figures/figure_values.h"

#include "code/signal.h"

namespace junctra::tools {

namespace {

Quotient Count(std::size_t count) { return {static_cast<WideInteger>(count), 1}; }

// Nothing is divided here: 125 ticks at 10 to a second stay 125/10, which is 12.5 s.
// `ticks_per_second` must be positive, as it becomes an unsigned denominator.
Quotient Time(WideInteger ticks, long long ticks_per_second) {
  return {ticks, static_cast<unsigned long long>(ticks_per_second)};
}

// The value a figure has when it is known, and whether it is.
struct Known {
  bool known;
  Quotient value;
};

Known Is(Quotient value) { return {true, value}; }
// `value` is worked out before the call even when `known` is false, so DelayPerVehicle also runs
// for a stream without vehicles and its result is dropped.
Known If(bool known, Quotient value) { return {known, value}; }
const Known kUnknown = {false, {}};

// Relies on the queue figures standing together in Figure; one declared outside this range would
// escape the has_queue test in ValueOf.
bool IsQueueFigure(Figure figure) {
  return figure >= Figure::kVehicles && figure <= Figure::kLevelOfService;
}

Known ValueOf(const StreamFigures& stream, Figure figure, long long ticks_per_second, bool all) {
  // Tested before the switch so that a run without queue data gives unknown figures, not counts of
  // 0.
  if (IsQueueFigure(figure) && !stream.has_queue) return kUnknown;
  const bool waited = stream.served > 0;
  switch (figure) {
    case Figure::kDetections:
      return Is(Count(stream.detections));
    case Figure::kDetectionsAtRed:
      return Is(Count(stream.at_red));
    case Figure::kGreens:
      return If(!all, Count(stream.greens));
    case Figure::kMeanWaitForGreen:
      // Both divisions go into the denominator to keep the mean exact: 450 ticks over 3 served at
      // 10 to a second is 450/30, or 15 s.
      return If(waited, {static_cast<WideInteger>(stream.total_wait),
                         static_cast<unsigned long long>(stream.served) *
                             static_cast<unsigned long long>(ticks_per_second)});
    case Figure::kLongestWaitForGreen:
      return If(waited, Time(stream.longest_wait, ticks_per_second));
    case Figure::kUnservedDetections:
      return Is(Count(stream.unserved));
    case Figure::kGreenTime:
      return If(!all, Time(stream.seconds[SignalSetting::ecGreen], ticks_per_second));
    case Figure::kAmberTime:
      return If(!all, Time(stream.seconds[SignalSetting::ecAmber], ticks_per_second));
    case Figure::kRedTime:
      return If(!all, Time(stream.seconds[SignalSetting::ecRed], ticks_per_second));
    case Figure::kVehicles:
      return Is(Count(stream.vehicles));
    case Figure::kDelayPerVehicle:
      return If(stream.vehicles > 0, DelayPerVehicle(stream, ticks_per_second));
    case Figure::kTotalDelay:
      return Is(TotalDelayHours(stream, ticks_per_second));
    case Figure::kDelayP95:
      return If(stream.vehicles > 0, DelayPercentileSeconds(stream, ticks_per_second));
    case Figure::kLongestQueue:
      return Is(Count(stream.longest_queue));
    case Figure::kLongestQueueAt:
      return If(stream.longest_queue > 0, Time(stream.longest_queue_at, ticks_per_second));
    case Figure::kArrivalsOnGreen:
      return If(stream.detector_events > 0, ArrivalsOnGreenShare(stream));
    case Figure::kSplitFailures:
      return Is(Count(stream.split_failures));
    case Figure::kSplitFailureShare:
      // A share of the stream's own greens, which the row of all streams has not.
      return If(!all && stream.greens > 0, SplitFailureShare(stream));
    case Figure::kUnservedVehicles:
      return Is(Count(stream.unserved_vehicles));
    default:
      return kUnknown;
  }
}

}  // namespace

bool StreamFigureValue(const StreamFigures& stream, Figure figure, long long ticks_per_second,
                       bool all, Quotient* value) {
  const Known known = ValueOf(stream, figure, ticks_per_second, all);
  // *value keeps its old content when the figure is unknown, so callers must test the result
  // first.
  if (known.known) *value = known.value;
  return known.known;
}

int TickPlaces(long long ticks_per_second) {
  int places = 0;
  // Counts the tens needed to reach the rate: 1 gives 0 places, 10 gives 1, 1000 gives 3. The
  // limit of 18 stops `power` at 10^18, since another step would overflow a 64-bit long long.
  for (long long power = 1; power < ticks_per_second && places < 18; power *= 10) ++places;
  return places;
}

int PlacesOf(Figure figure, long long ticks_per_second) {
  switch (figure) {
    case Figure::kMeanWaitForGreen:
    case Figure::kDelayPerVehicle:
    case Figure::kMeanGreen:
    case Figure::kMeanSplit:
    case Figure::kMeanCycle:
      return 1;
    case Figure::kTotalDelay:
    case Figure::kArrivalsOnGreen:
    case Figure::kSplitFailureShare:
      return 3;
    case Figure::kLongestWaitForGreen:
    case Figure::kGreenTime:
    case Figure::kAmberTime:
    case Figure::kRedTime:
    case Figure::kDelayP95:
    case Figure::kLongestQueueAt:
    case Figure::kPeriodStart:
    case Figure::kPeriodEnd:
    case Figure::kPhaseTime:
    case Figure::kShortestGreen:
    case Figure::kLongestGreen:
    case Figure::kStart:
    case Figure::kEnd:
    case Figure::kRunStart:
    case Figure::kRunEnd:
    case Figure::kShortestCycle:
    case Figure::kLongestCycle:
      return TickPlaces(ticks_per_second);
    // Counts and texts end here, as does a figure without a case, so a time left out above would
    // lose its decimals.
    default:
      return 0;
  }
}

}  // namespace junctra::tools
