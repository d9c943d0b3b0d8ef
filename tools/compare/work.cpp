#include "tools/compare/work.h"

#include "tools/lib/text/decimal.h"

namespace junctra::tools {

namespace {

std::uint64_t ValueCount(const Sweep& sweep) {
  // In unsigned arithmetic, where TO - FROM cannot overflow.
  const std::uint64_t span =
      static_cast<std::uint64_t>(sweep.to) - static_cast<std::uint64_t>(sweep.from);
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
  const auto boundary = [&](std::uint64_t k) {
    return static_cast<std::uint64_t>(static_cast<WideUnsigned>(runs) * k / parts);
  };
  *first = boundary(part - 1);
  *end = boundary(part);
}

CellCollector::CellCollector(const WorkShape& shape, std::uint64_t first, std::uint64_t end)
    : f_shape(shape) {
  // Every cell of the span is listed, so that one whose runs all failed or were never
  // handed in still shows.
  if (first < end) {
    for (std::uint64_t cell = shape.CellOf(first); cell <= shape.CellOf(end - 1); ++cell) {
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
