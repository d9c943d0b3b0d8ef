/*
 * Ties each Figure to its written name and one-line description through one constant table.
 * Lookups by Figure use the enumerator's number as an index, while the lookup by name scans the
 * table from the front. The index is right only while the table follows the enumerators without
 * gaps or strays, so a compile-time check holds the two together. The table is constant and its
 * texts are string literals, so the views handed out stay valid for the whole program and no
 * set-up call is needed.
 */
#include "tools/lib/figures/figure_names.h"

#include <iterator>

namespace junctra::tools {

namespace {

// `figure` repeats the entry's own index: the order check compares the two, and FindFigure hands
// it back without turning an index into a Figure.
struct Entry {
  Figure figure;
  std::string_view name;
  std::string_view description;
};

// In the order of Figure, which the static_assert below holds it to.
constexpr Entry kEntries[] = {
    {Figure::kRow, "row", "what the row covers: stream for one stream, all for all streams"},
    {Figure::kStream, "stream", "the stream's name"},
    {Figure::kDetections, "detections", "detection lines under the stream's name"},
    {Figure::kDetectionsAtRed, "detections_at_red",
     "detections that found the stream at steady red"},
    {Figure::kGreens, "greens",
     "times the stream's signal turned steady green; for a phase, its green intervals"},
    {Figure::kMeanWaitForGreen, "mean_wait_for_green_s",
     "mean wait from a detection at red to the stream's next steady green, over the "
     "detections whose green came"},
    {Figure::kLongestWaitForGreen, "longest_wait_for_green_s",
     "longest wait from a detection at red to the stream's next steady green"},
    {Figure::kUnservedDetections, "unserved_detections",
     "detections at red whose green had not come when the run ended"},
    {Figure::kGreenTime, "green_s", "seconds the stream showed green, steady or flashing"},
    {Figure::kAmberTime, "amber_s", "seconds the stream showed amber, steady or flashing"},
    {Figure::kRedTime, "red_s", "seconds the stream showed red, steady or flashing"},
    {Figure::kVehicles, "vehicles", "vehicles that arrived at the stop line"},
    {Figure::kDelayPerVehicle, "delay_per_vehicle_s",
     "mean delay, departure less arrival, over every vehicle, 0 for one that never stopped"},
    {Figure::kTotalDelay, "total_delay_veh_h", "the vehicles' delays added up, in vehicle-hours"},
    {Figure::kDelayP95, "delay_p95_s", "the 95th percentile of the vehicles' delays"},
    {Figure::kLongestQueue, "longest_queue_veh", "most vehicles queued at the stop line at once"},
    {Figure::kLongestQueueAt, "longest_queue_at_s", "when the longest queue was first reached"},
    {Figure::kArrivalsOnGreen, "arrivals_on_green",
     "share of the vehicles that arrived while the stream showed green, from 0 to 1"},
    {Figure::kSplitFailures, "split_failures", "greens that ended with vehicles still queued"},
    {Figure::kSplitFailureShare, "split_failure_share",
     "split failures' share of the stream's greens, from 0 to 1"},
    {Figure::kUnservedVehicles, "unserved_vehicles", "vehicles still queued when the run ended"},
    {Figure::kLevelOfService, "los",
     "level of service, A to F, from the delay per vehicle (A up to 10 s, B 20, C 35, D 55, "
     "E 80, F beyond)"},
    {Figure::kPeriodStart, "period_start_s", "the period's start"},
    {Figure::kPeriodEnd, "period_end_s", "the period's end"},
    {Figure::kPeriodStartClock, "period_start_clock", "the period's start as a time of day"},
    {Figure::kPeriodEndClock, "period_end_clock", "the period's end as a time of day"},
    {Figure::kLostDetections, "lost_detections", "detections under a name no stream has"},
    {Figure::kPhase, "phase", "the phase's name"},
    {Figure::kRuns, "runs", "times the phase ran: its phase changes"},
    {Figure::kPhaseTime, "time_s",
     "seconds from each of the phase's changes to the next phase's change: its amber interval "
     "and its green interval"},
    {Figure::kShortestGreen, "shortest_green_s", "the phase's shortest green interval"},
    {Figure::kMeanGreen, "mean_green_s", "the phase's mean green interval"},
    {Figure::kLongestGreen, "longest_green_s", "the phase's longest green interval"},
    {Figure::kMeanSplit, "mean_split_s",
     "the phase's mean split: its green interval and the amber interval that ends it"},
    {Figure::kStart, "start_s", "the start of the stretch the figures cover"},
    {Figure::kEnd, "end_s", "the end of the stretch the figures cover"},
    {Figure::kStartClock, "start_clock", "the stretch's start as a time of day"},
    {Figure::kEndClock, "end_clock", "the stretch's end as a time of day"},
    {Figure::kRunStart, "run_start_s", "the run's start, its first heading"},
    {Figure::kRunEnd, "run_end_s", "the run's end"},
    {Figure::kCyclePhase, "cycle_phase", "the run's first phase, whose starts begin its cycles"},
    {Figure::kCycles, "cycles",
     "cycles: times from one start of the run's first phase to its next start"},
    {Figure::kMeanCycle, "mean_cycle_s", "the mean cycle length"},
    {Figure::kShortestCycle, "shortest_cycle_s", "the shortest cycle"},
    {Figure::kLongestCycle, "longest_cycle_s", "the longest cycle"},
    {Figure::kEndNote, "end_note", "where the run's end came from"},
    {Figure::kQueueNote, "queue_note",
     "empty, or why the figures of the queue at the stop line are missing"},
};

// Runs at compile time over the whole table and needs both tests: the loop finds entries that are
// out of place, the count finds a table of the wrong length.
constexpr bool InFigureOrder() {
  for (std::size_t index = 0; index < std::size(kEntries); ++index) {
    // With kStream's entry left out, kDetections, number 2, would stand at index 1 and fail here.
    if (static_cast<std::size_t>(kEntries[index].figure) != index) return false;
  }
  // Entries missing at the end leave the earlier ones in place, so only the count shows them.
  // kFigureCount is taken from kQueueNote: a figure declared after that one needs the constant
  // moved too.
  return std::size(kEntries) == kFigureCount;
}
// A misplaced entry stops the build instead of giving figures each other's names. The texts are
// not compared, so keeping names unique is up to whoever adds one.
static_assert(InFigureOrder(), "one entry for each figure, in the order of Figure");

}  // namespace

// There is no range check: `figure` must be a declared enumerator, since a number cast from
// kFigureCount or above would read past the table. kDetections reads index 2, "detections".
std::string_view NameOf(Figure figure) { return kEntries[static_cast<std::size_t>(figure)].name; }

std::string_view DescriptionOf(Figure figure) {
  return kEntries[static_cast<std::size_t>(figure)].description;
}

// Matches the whole name, case included, so "Greens" finds nothing. *figure is written only on a
// match and keeps its old value otherwise.
bool FindFigure(std::string_view name, Figure* figure) {
  for (const Entry& entry : kEntries) {
    if (entry.name != name) continue;
    *figure = entry.figure;
    return true;
  }
  // An empty name ends here too, as no entry has one.
  return false;
}

}  // namespace junctra::tools
