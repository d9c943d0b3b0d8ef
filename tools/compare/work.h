#ifndef JUNCTRA_TOOLS_COMPARE_WORK_H
#define JUNCTRA_TOOLS_COMPARE_WORK_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tools/compare/comparison.h"
#include "tools/compare/run_pool.h"
#include "tools/compare/sweep.h"

namespace junctra::tools {

// The work of a comparison: every plan at every point of the sweeps' grid on every
// replication, one run of junctra each. Runs are numbered plan by plan, within a plan
// point by point (the first sweep's value changing slowest), within a point replication
// by replication; a cell is one plan at one point, its runs the replications. Points are
// made from their number as the runs need them, so that no grid is ever built whole.

// The most runs one command may ask for, and the most cells (plans times points) its
// table may have: a grid beyond them is refused before anything runs.
constexpr std::uint64_t kMostRuns = 10000000;
constexpr std::uint64_t kMostCells = 100000;

// The points of the grid of `sweeps`: every combination of their values.
class Grid {
 public:
  explicit Grid(const std::vector<Sweep>& sweeps);
  // The number of points, at least 1 (the one empty point without sweeps); saturates at
  // UINT64_MAX for a grid beyond counting.
  std::uint64_t Points() const { return f_points; }
  // The values of point `index`, one per sweep.
  std::vector<long long> Point(std::uint64_t index) const;

 private:
  std::vector<Sweep> f_sweeps;
  std::vector<std::uint64_t> f_counts;  // values per sweep
  std::uint64_t f_points = 1;
};

struct WorkShape {
  std::uint64_t plans = 1;
  std::uint64_t points = 1;
  std::uint64_t replications = 1;

  // False with *error, a usage error's text, when the work goes beyond kMostRuns or its
  // table beyond kMostCells.
  bool Check(std::string* error) const;
  std::uint64_t Cells() const { return plans * points; }
  std::uint64_t Runs() const { return Cells() * replications; }
  std::uint64_t CellOf(std::uint64_t run) const { return run / replications; }
  std::uint64_t ReplicationOf(std::uint64_t run) const { return run % replications + 1; }
  std::uint64_t PlanOf(std::uint64_t cell) const { return cell / points; }
  std::uint64_t PointOf(std::uint64_t cell) const { return cell % points; }
};

// The runs of part `part` (from 1) of `parts`: [*first, *end), the parts splitting the runs
// into spans of sizes that differ by one at most, in order.
void PartOfWork(std::uint64_t runs, std::uint64_t part, std::uint64_t parts, std::uint64_t* first,
                std::uint64_t* end);

// The runs of the span [first, end) of the work as workers take them: a block is one
// replication on the span's cells (as far as they hold its run), so that a worker draws
// that replication's scenario once for them all, the replications in order; the last
// `jobs` replications' runs come one a block, so that workers that are done early share
// what is left and all end at about the same time. The blocks are worked out from their
// number, so that nothing is held per run or per seed.
class WorkOrder : public RunOrder {
 public:
  WorkOrder(const WorkShape& shape, std::uint64_t first, std::uint64_t end, unsigned int jobs);

  std::uint64_t Blocks() const override { return f_head_blocks + f_tail_blocks; }
  std::uint64_t Runs() const override { return f_end - f_first; }
  void RunsOf(std::uint64_t block, std::vector<std::size_t>* runs) const override;

 private:
  // Appends the run of `replication` (from 0) on `cell` when the span holds it.
  void AddRun(std::uint64_t cell, std::uint64_t replication, std::vector<std::size_t>* runs) const;

  WorkShape f_shape;
  std::uint64_t f_first = 0;
  std::uint64_t f_end = 0;
  std::uint64_t f_first_cell = 0;
  std::uint64_t f_cells = 0;              // the span's
  std::uint64_t f_first_replication = 0;  // from 0, of the span's replications
  std::uint64_t f_head_blocks = 0;        // one per replication
  std::uint64_t f_tail_blocks = 0;        // one per run of the last replications
};

// The sums of the runs of a span of the work, cell by cell, as workers hand them in, in any
// order and from any thread.
class CellCollector {
 public:
  CellCollector(const WorkShape& shape, std::uint64_t first, std::uint64_t end);

  // Adds run `run`'s figures, or its failure.
  void AddRun(std::uint64_t run, const RunFigures& figures);
  void AddFailure(std::uint64_t run, const std::string& message);

  // The sums of every cell the span touches, by cell. Call once the runs are in.
  const std::map<std::uint64_t, CellSums>& Sums() const { return f_sums; }

 private:
  WorkShape f_shape;
  std::mutex f_mutex;
  std::map<std::uint64_t, CellSums> f_sums;
};

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_COMPARE_WORK_H
