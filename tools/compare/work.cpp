/*
 * Numbers the runs of a comparison and turns those numbers back into sweep values, spans, blocks
 * and cells by division and remainder, so no list of runs is stored. A WorkShape holds the three
 * sizes, and its Check bounds them so that the plain products elsewhere cannot wrap. PartOfWork
 * cuts the runs into spans, WorkOrder deals one span out in blocks, and CellCollector gathers the
 * results of the same span under a mutex. Run numbers stay those of the whole work, even within a
 * part.
 */
#include "tools/compare/work.h"

#include <algorithm>

#include "tools/lib/text/decimal.h"

namespace junctra::tools {

namespace {

std::uint64_t ValueCount(const Sweep& sweep) {
  // In unsigned arithmetic, where TO - FROM cannot overflow.
  const std::uint64_t span =
      static_cast<std::uint64_t>(sweep.to) - static_cast<std::uint64_t>(sweep.from);
  // The step must not be zero. The division drops a remainder, so from 10 to 22 by 5 gives 12 / 5
  // + 1 = 3 values: 10, 15 and 20.
  return span / static_cast<std::uint64_t>(sweep.step) + 1;
}

// a * b, or UINT64_MAX when it does not fit.
std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

}  // namespace

Grid::Grid(const std::vector<Sweep>& sweeps) : f_sweeps(sweeps) {
  for (const Sweep& sweep : sweeps) {
    f_counts.push_back(ValueCount(sweep));
    f_points = SaturatingProduct(f_points, f_counts.back());
  }
}

std::vector<long long> Grid::Point(std::uint64_t index) const {
  std::vector<long long> values(f_sweeps.size());
  // Reads the index as a mixed-radix number, last sweep first, so the last sweep changes fastest.
  // With counts 3 and 4, index 6 leaves step 2 for the second sweep and step 1 for the first.
  for (std::size_t sweep = f_sweeps.size(); sweep-- > 0;) {
    const std::uint64_t step = index % f_counts[sweep];
    index /= f_counts[sweep];
    values[sweep] = static_cast<long long>(static_cast<std::uint64_t>(f_sweeps[sweep].from) +
                                           step * static_cast<std::uint64_t>(f_sweeps[sweep].step));
  }
  return values;
}

bool WorkShape::Check(std::string* error) const {
  const std::uint64_t cells = SaturatingProduct(plans, points);
  const std::uint64_t runs = SaturatingProduct(cells, replications);
  const auto count = [](std::uint64_t value) {
    // A saturated product has lost its true value, so only a lower bound can be printed.
    return value == UINT64_MAX ? std::string("more than 18446744073709551614")
                               : std::to_string(value);
  };
  const std::string shape = std::to_string(plans) + (plans == 1 ? " plan" : " plans") + " x " +
                            count(points) + (points == 1 ? " point" : " points") + " of the sweeps";
  if (cells > kMostCells) {
    *error = "the table would have " + count(cells) + " rows of plans and points (" + shape +
             "), more than " + std::to_string(kMostCells);
    return false;
  }
  if (runs > kMostRuns) {
    *error = "the work would be " + count(runs) + " runs (" + shape + " x " +
             std::to_string(replications) + " seeds), more than " + std::to_string(kMostRuns);
    return false;
  }
  return true;
}

void PartOfWork(std::uint64_t runs, std::uint64_t part, std::uint64_t parts, std::uint64_t* first,
                std::uint64_t* end) {
  // Neighbouring parts compute their shared boundary alike, so no run is lost or doubled: 10 runs
  // in 3 parts split at 0, 3, 6 and 10. The product is widened before the division.
  const auto boundary = [&](std::uint64_t k) {
    return static_cast<std::uint64_t>(static_cast<WideUnsigned>(runs) * k / parts);
  };
  *first = boundary(part - 1);
  *end = boundary(part);
}

WorkOrder::WorkOrder(const WorkShape& shape, std::uint64_t first, std::uint64_t end,
                     unsigned int jobs)
    : f_shape(shape), f_first(first), f_end(end) {
  // An empty span keeps zero blocks, and end - 1 below needs at least one run.
  if (first >= end) return;
  f_first_cell = shape.CellOf(first);
  f_cells = shape.CellOf(end - 1) - f_first_cell + 1;
  // A span within one cell holds only some of its replications; one across cells holds
  // every replication of the cells between its ends.
  std::uint64_t last_replication = shape.replications;
  if (f_cells == 1) {
    // ReplicationOf counts from 1, so the first is lowered to count from 0, while the last serves
    // unchanged as an exclusive end.
    f_first_replication = shape.ReplicationOf(first) - 1;
    last_replication = shape.ReplicationOf(end - 1);
  }
  const std::uint64_t replications = last_replication - f_first_replication;
  // With 10 replications, 3 cells and 4 jobs, the tail is 4 replications, giving 6 head blocks and
  // 12 single-run blocks.
  const std::uint64_t tail = std::min<std::uint64_t>(std::max(1u, jobs), replications);
  f_head_blocks = replications - tail;
  f_tail_blocks = tail * f_cells;
}

void WorkOrder::AddRun(std::uint64_t cell, std::uint64_t replication,
                       std::vector<std::size_t>* runs) const {
  const std::uint64_t run = cell * f_shape.replications + replication;
  // Cells at the ends of the span may be partial, so a block can come out shorter, or even empty.
  if (run >= f_first && run < f_end) runs->push_back(static_cast<std::size_t>(run));
}

void WorkOrder::RunsOf(std::uint64_t block, std::vector<std::size_t>* runs) const {
  runs->clear();
  if (block < f_head_blocks) {
    for (std::uint64_t cell = 0; cell < f_cells; ++cell) {
      AddRun(f_first_cell + cell, f_first_replication + block, runs);
    }
    return;
  }
  const std::uint64_t tail = block - f_head_blocks;
  // Goes through all cells of one replication before the next: with 6 head blocks and 3 cells,
  // block 10 is the second cell at replication 7, counted from 0.
  AddRun(f_first_cell + tail % f_cells, f_first_replication + f_head_blocks + tail / f_cells, runs);
}

CellCollector::CellCollector(const WorkShape& shape, std::uint64_t first, std::uint64_t end)
    : f_shape(shape) {
  // Every cell of the span is listed, so that one whose runs all failed or were never
  // handed in still shows.
  if (first < end) {
    for (std::uint64_t cell = shape.CellOf(first); cell <= shape.CellOf(end - 1); ++cell) {
      // The subscript alone inserts an empty entry.
      f_sums[cell];
    }
  }
}

void CellCollector::AddRun(std::uint64_t run, const RunFigures& figures) {
  std::lock_guard<std::mutex> lock(f_mutex);
  f_sums[f_shape.CellOf(run)].AddRun(figures);
}

void CellCollector::AddFailure(std::uint64_t run, const std::string& message) {
  std::lock_guard<std::mutex> lock(f_mutex);
  f_sums[f_shape.CellOf(run)].AddFailure(f_shape.ReplicationOf(run), message);
}

}  // namespace junctra::tools
