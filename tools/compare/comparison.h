#ifndef JUNCTRA_TOOLS_COMPARE_COMPARISON_H
#define JUNCTRA_TOOLS_COMPARE_COMPARISON_H

#include <cstddef>
#include <string>
#include <vector>

#include "tools/compare/sweep.h"
#include "tools/lib/figures/run_figures.h"

namespace junctra::tools {

// The figures that plans are compared by, over the replications of a scenario: for each
// stream and for all streams together, the detections at red, the mean and the longest
// wait and the unserved detections.

// One figure over the replications. A mean or longest wait is known only in a replication
// where some detection at red was served; `count` says in how many the figure is known,
// and the others take no part. `sd` is the sample standard deviation, 0 for one value.
struct Spread {
  std::size_t count = 0;
  double mean = 0;
  double sd = 0;
  double min = 0;
  double max = 0;
};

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
};

// The figures of one plan at one sweep point. Over all streams, the mean wait is the
// total wait over the served detections of every stream, the longest wait the longest of
// any stream, and the counts are sums.
struct Summary {
  std::vector<FigureRow> streams;  // in stream order
  FigureRow all;
};

// The summary of the runs of one plan on each replication. `runs` must not be empty and
// every run must have the same streams.
Summary Summarise(const std::vector<RunFigures>& runs);

// One plan at one sweep point: its summary when every replication ran, else the message
// of the first that failed.
struct Cell {
  bool ran = false;
  std::string error;
  Summary summary;
};

// Everything a comparison shows.
struct Comparison {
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

// The figures of one row of a cell, by name: "at_red", "mean_wait", "longest_wait" and
// "unserved", in the order the tables show them.
struct FigureName {
  const char* key;    // in CSV and JSON
  const char* title;  // in the text table
  Spread FigureRow::*figure;
  bool whole;  // a count or a time in seconds, for a single run
};
extern const FigureName kFigures[4];

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_COMPARE_COMPARISON_H
