#ifndef JUNCTRA_TOOLS_COMPARE_COMPARISON_H
#define JUNCTRA_TOOLS_COMPARE_COMPARISON_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/compare/running_sums.h"
#include "tools/compare/sweep.h"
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

// One figure of a row, by name, in the order the tables show them.
struct FigureName {
  const char* key;  // in text, CSV and JSON
  Spread FigureRow::*figure;
  // The decimals the text table shows for a single run: 0 for a count or a time in whole
  // seconds, which JSON then writes as an integer. Over replications at least 1.
  int places;
  bool in_text;   // shown in the text table (CSV and JSON have every figure)
  bool compared;  // the text table shows its difference from the base plan
};
constexpr std::size_t kFigureCount = 18;
extern const FigureName kFigures[kFigureCount];

// The level of service of a signalised intersection's approach from its control delay
// per vehicle, in seconds, by the Highway Capacity Manual's thresholds: A up to 10 s, B
// up to 20, C up to 35, D up to 55, E up to 80, F above.
char LevelOfService(double delay_per_vehicle);

// The figures of one plan at one sweep point. Over all streams, the counts and totals are
// sums, the mean wait is the total wait over the served detections of every stream, the
// longest wait the longest of any stream, the delay per vehicle the total delay over
// every vehicle and the shares those of the sums; the signal times, the 95th percentile
// delay and the longest queue, which are no sums of the streams', are not known there.
struct Summary {
  std::vector<FigureRow> streams;  // in stream order
  FigureRow all;
};

// The running sums of one row's figures.
struct RowSums {
  RunningFigure figures[kFigureCount];  // in the order of kFigures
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

  // Adds the figures of one run, which must have the same streams as every other run
  // added.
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
