#ifndef JUNCTRA_TOOLS_COMPARE_COMPARISON_H
#define JUNCTRA_TOOLS_COMPARE_COMPARISON_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/compare/running_sums.h"
#include "tools/compare/sweep.h"
#include "tools/lib/figures/figure_names.h"
#include "tools/lib/figures/run_figures.h"

namespace junctra::tools {

// The figures that plans are compared by, over the replications of a scenario: for each
// stream and for all streams together, the detections and their waits for a green, the
// time each colour showed, and the queue at the stop line (vehicles, their delay, the
// longest queue, arrivals on green, split failures, vehicles never served).

// Each figure over the replications (running_sums.h). A figure is known in a replication
// only where it means something: a mean wait where some detection at red was served, the
// queue's figures where the run had the vehicles' arrivals, a delay per vehicle where a
// vehicle came, a share where there was something to share.
struct FigureRow {
  Spread at_red;
  Spread mean_wait;
  Spread longest_wait;
  Spread unserved;
  // The queue at the stop line: known in a replication whose run had arrival times.
  Spread vehicles;
  Spread delay_per_vehicle;  // seconds
  Spread total_delay;        // vehicle-hours
  Spread split_failures;
  Spread arrivals_on_green;  // a share from 0 to 1
  Spread detections;
  Spread greens;
  Spread green_time;  // seconds
  Spread amber_time;  // seconds
  Spread red_time;    // seconds
  Spread delay_p95;   // seconds
  Spread longest_queue;
  Spread split_failure_share;  // of the greens, from 0 to 1
  Spread unserved_vehicles;
};

// One compared figure of a row, in the order the tables show them.
struct ComparedFigure {
  // Its name (figure_names.h), its value in each run (figure_values.h), and the places the
  // text of a single run shows it with; over replications at least 1.
  Figure figure;
  Spread FigureRow::*spread;
  bool in_text;   // shown in the text table (CSV and JSON have every figure)
  bool compared;  // the text table shows its difference from the base plan
};
constexpr std::size_t kComparedFigureCount = 18;
extern const ComparedFigure kComparedFigures[kComparedFigureCount];

// The figures of one plan at one sweep point, each a Spread over the replications: those
// of each stream and those of all streams together (RunFigures::all), each run's worked
// out by the figures layer as junctra-report works them out.
struct Summary {
  std::vector<FigureRow> streams;  // in stream order
  FigureRow all;
};

// The running sums of one row's figures.
struct RowSums {
  RunningFigure figures[kComparedFigureCount];  // in the order of kComparedFigures
  void Merge(const RowSums& other);
  bool operator==(const RowSums& other) const;
};

// The running sums of one plan at one sweep point, over the replications that ran there,
// and the first replication that failed. Merging gives the same sums, and the same first
// failure, whatever the order in which runs and merges come.
struct CellSums {
  std::uint64_t runs = 0;    // replications summed
  std::uint64_t failed = 0;  // the first replication that failed, from 1; 0 while none did
  std::string error;         // its message
  std::vector<RowSums> streams;
  RowSums all;

  // Adds the figures of one run, its streams' and all streams', which must have the same
  // streams as every other run added.
  void AddRun(const RunFigures& run);
  // Notes that replication `replication` (from 1) failed with `message`.
  void AddFailure(std::uint64_t replication, const std::string& message);
  void Merge(const CellSums& other);
};

// The summary of the runs of one plan on each replication. `runs` must not be empty and
// every run must have the same streams.
Summary Summarise(const std::vector<RunFigures>& runs);
Summary Summarise(const CellSums& sums);

// One plan at one sweep point: its summary when every replication ran, else the message
// of the first that failed.
struct Cell {
  bool ran = false;
  std::string error;
  Summary summary;
};

// The cell the sums of all `replications` give: ran when none failed, and then summed;
// else the first failure's message, led by "replication N: " when there are several.
Cell CellOf(const CellSums& sums, std::uint64_t replications);

// Everything a comparison shows.
struct Comparison {
  // The first plan is the controller as it ran, from its log ("as run"): the same at every
  // point of the sweeps, and the plan the others are compared with.
  bool as_run = false;
  std::vector<std::string> plans;    // as they were named
  std::vector<std::string> streams;  // the plans' streams
  std::string scenario;              // where the scenarios came from
  std::size_t replications = 1;
  std::vector<Sweep> sweeps;
  std::vector<std::vector<long long>> points;  // one value per sweep; one empty point without
  std::vector<std::vector<Cell>> cells;        // [plan][point]
};

// The plan that the others are compared with at `point`: the first whose runs there
// ran; the count of plans when none did.
std::size_t BasePlan(const Comparison& comparison, std::size_t point);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_COMPARE_COMPARISON_H
