/*
 * Gathers the figures of runs into sums and turns these into a summary or an error per cell. Runs
 * and failures go in through AddRun and AddFailure, partial sums are joined with Merge, and CellOf
 * reads the result last. A figure's position in one table is the index of its values in every
 * RowSums, and its member pointer says where RowOf puts them.
 */
#include "tools/compare/comparison.h"

#include <algorithm>

#include "tools/lib/figures/figure_values.h"

namespace junctra::tools {

namespace {

// Adds to `sums` each compared figure of `stream` (the row of all streams when `all`) that
// is known in this run.
void AddRow(const StreamFigures& stream, long long ticks_per_second, bool all, RowSums* sums) {
  for (std::size_t index = 0; index < kComparedFigureCount; ++index) {
    Quotient value;
    // A figure not known in this run adds nothing, not a zero: one known in 3 of 5 runs is
    // summarised from 3 values.
    if (StreamFigureValue(stream, kComparedFigures[index].figure, ticks_per_second, all, &value)) {
      sums->figures[index].Add(value.Value());
    }
  }
}

FigureRow RowOf(const RowSums& sums) {
  FigureRow row;
  for (std::size_t index = 0; index < kComparedFigureCount; ++index) {
    row.*kComparedFigures[index].spread = sums.figures[index].Summary();
  }
  return row;
}

}  // namespace

// The count must match the entries: a list that is too short still compiles and leaves RowOf a
// null member pointer.
const ComparedFigure kComparedFigures[kComparedFigureCount] = {
    {Figure::kVehicles, &FigureRow::vehicles, true, false},
    {Figure::kDelayPerVehicle, &FigureRow::delay_per_vehicle, true, true},
    {Figure::kTotalDelay, &FigureRow::total_delay, true, false},
    {Figure::kSplitFailures, &FigureRow::split_failures, true, false},
    {Figure::kArrivalsOnGreen, &FigureRow::arrivals_on_green, true, false},
    {Figure::kDetectionsAtRed, &FigureRow::at_red, false, false},
    {Figure::kMeanWaitForGreen, &FigureRow::mean_wait, true, false},
    {Figure::kLongestWaitForGreen, &FigureRow::longest_wait, false, false},
    {Figure::kUnservedDetections, &FigureRow::unserved, true, false},
    {Figure::kDetections, &FigureRow::detections, false, false},
    {Figure::kGreens, &FigureRow::greens, false, false},
    {Figure::kGreenTime, &FigureRow::green_time, false, false},
    {Figure::kAmberTime, &FigureRow::amber_time, false, false},
    {Figure::kRedTime, &FigureRow::red_time, false, false},
    {Figure::kDelayP95, &FigureRow::delay_p95, false, false},
    {Figure::kLongestQueue, &FigureRow::longest_queue, false, false},
    {Figure::kSplitFailureShare, &FigureRow::split_failure_share, false, false},
    {Figure::kUnservedVehicles, &FigureRow::unserved_vehicles, false, false},
};

void RowSums::Merge(const RowSums& other) {
  for (std::size_t index = 0; index < kComparedFigureCount; ++index) {
    figures[index].Merge(other.figures[index]);
  }
}

bool RowSums::operator==(const RowSums& other) const {
  return std::equal(std::begin(figures), std::end(figures), std::begin(other.figures));
}

void CellSums::AddRun(const RunFigures& run) {
  // The first run fixes the number of rows. Rows are matched by position without a check, so later
  // runs need the same streams in the same order.
  if (runs == 0 && streams.empty()) streams.resize(run.streams.size());
  for (std::size_t stream = 0; stream < run.streams.size(); ++stream) {
    AddRow(run.streams[stream], run.ticks_per_second, false, &streams[stream]);
  }
  AddRow(run.all, run.ticks_per_second, true, &all);
  ++runs;
}

void CellSums::AddFailure(std::uint64_t replication, const std::string& message) {
  // The lowest replication number wins, whatever order failures arrive in: 7, 3, 5 leaves 3. Zero
  // stands for no failure, so replications count from 1.
  if (failed != 0 && failed < replication) return;
  failed = replication;
  error = message;
}

void CellSums::Merge(const CellSums& other) {
  // Taken before the return below: a part whose runs all failed has runs at 0 but still carries
  // its error.
  if (other.failed != 0) AddFailure(other.failed, other.error);
  if (other.runs == 0) return;
  if (streams.empty()) streams.resize(other.streams.size());
  for (std::size_t stream = 0; stream < streams.size(); ++stream) {
    streams[stream].Merge(other.streams[stream]);
  }
  all.Merge(other.all);
  runs += other.runs;
}

Summary Summarise(const CellSums& sums) {
  Summary summary;
  for (const RowSums& stream : sums.streams) summary.streams.push_back(RowOf(stream));
  summary.all = RowOf(sums.all);
  return summary;
}

Summary Summarise(const std::vector<RunFigures>& runs) {
  CellSums sums;
  for (const RunFigures& run : runs) sums.AddRun(run);
  return Summarise(sums);
}

Cell CellOf(const CellSums& sums, std::uint64_t replications) {
  Cell cell;
  // One failure withholds the whole cell's summary, even when other replications ran.
  if (sums.failed != 0) {
    cell.error = sums.error;
    if (replications > 1) {
      cell.error = "replication " + std::to_string(sums.failed) + ": " + cell.error;
    }
    return cell;
  }
  cell.ran = true;
  cell.summary = Summarise(sums);
  return cell;
}

// When no plan ran at this point the result is one past the last plan, so test it before using it
// as an index.
std::size_t BasePlan(const Comparison& comparison, std::size_t point) {
  for (std::size_t plan = 0; plan < comparison.cells.size(); ++plan) {
    if (comparison.cells[plan][point].ran) return plan;
  }
  return comparison.cells.size();
}

}  // namespace junctra::tools
