#ifndef JUNCTRA_TOOLS_LIB_FIGURES_FIGURE_NAMES_H
#define JUNCTRA_TOOLS_LIB_FIGURES_FIGURE_NAMES_H

#include <cstddef>
#include <string_view>

namespace junctra::tools {

// The names under which the tools write a run's figures: one snake_case name for each
// figure, with its unit at the end where it has one (`_s` seconds, `_h` hours, `_veh`
// vehicles), the same in text, CSV and JSON and in every tool, so that a figure read from
// one output means what it means in another. Programs rely on these names: a name, once
// written, is never reused for another figure.
enum class Figure {
  // Row keys.
  kRow,     // "stream" or "all"
  kStream,  // a stream's name
  // A stream's detections and its waits for a green.
  kDetections,
  kDetectionsAtRed,
  kGreens,
  kMeanWaitForGreen,
  kLongestWaitForGreen,
  kUnservedDetections,
  kGreenTime,
  kAmberTime,
  kRedTime,
  // A stream's queue at the stop line.
  kVehicles,
  kDelayPerVehicle,
  kTotalDelay,
  kDelayP95,
  kLongestQueue,
  kLongestQueueAt,
  kArrivalsOnGreen,
  kSplitFailures,
  kSplitFailureShare,
  kUnservedVehicles,
  kLevelOfService,
  // Periods; their bounds, as the run's, in the order start, end, and both as times of day.
  kPeriodStart,
  kPeriodEnd,
  kPeriodStartClock,
  kPeriodEndClock,
  kLostDetections,
  // Phases.
  kPhase,
  kRuns,
  kPhaseTime,
  kShortestGreen,
  kMeanGreen,
  kLongestGreen,
  kMeanSplit,
  // The run.
  kStart,
  kEnd,
  kStartClock,
  kEndClock,
  kRunStart,
  kRunEnd,
  kCyclePhase,
  kCycles,
  kMeanCycle,
  kShortestCycle,
  kLongestCycle,
  kEndNote,
  kQueueNote,
};

// The number of figures: every Figure is below it.
constexpr std::size_t kFigureCount = static_cast<std::size_t>(Figure::kQueueNote) + 1;

// The row of all streams beside the streams' rows, in every table of every tool: its `row`
// key is "all" where a stream's is "stream" (CSV), and text tables, which people read by
// the first column, label it "all streams".
constexpr std::string_view kStreamRowKey = "stream";
constexpr std::string_view kAllRowKey = "all";
constexpr std::string_view kAllStreamsLabel = "all streams";

// The figure's name, as it heads a column or names a JSON member.
std::string_view NameOf(Figure figure);

// What the figure is, in one line, for documentation and help texts.
std::string_view DescriptionOf(Figure figure);

// The figure of that name; false when no figure has it.
bool FindFigure(std::string_view name, Figure* figure);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_FIGURES_FIGURE_NAMES_H
