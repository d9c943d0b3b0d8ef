#include "tools/compare/comparison.h"

#include <algorithm>
#include <cmath>

namespace junctra::tools {

namespace {

// The figures of one run, as one value each or none where a wait is not known.
struct RunRow {
  double at_red = 0;
  double unserved = 0;
  bool waited = false;  // some detection at red was served
  double mean_wait = 0;
  double longest_wait = 0;
};

RunRow RowOf(const StreamFigures& stream) {
  RunRow row;
  row.at_red = static_cast<double>(stream.at_red);
  row.unserved = static_cast<double>(stream.unserved);
  row.waited = stream.served > 0;
  if (row.waited) {
    row.mean_wait = static_cast<double>(stream.total_wait) / static_cast<double>(stream.served);
    row.longest_wait = static_cast<double>(stream.longest_wait);
  }
  return row;
}

RunRow RowOfAll(const RunFigures& run) {
  StreamFigures all;
  for (const StreamFigures& stream : run.streams) {
    all.at_red += stream.at_red;
    all.unserved += stream.unserved;
    all.served += stream.served;
    all.total_wait += stream.total_wait;
    if (stream.served > 0) all.longest_wait = std::max(all.longest_wait, stream.longest_wait);
  }
  return RowOf(all);
}

Spread SpreadOf(const std::vector<double>& values) {
  Spread spread;
  spread.count = values.size();
  if (values.empty()) return spread;
  double sum = 0;
  for (double value : values) sum += value;
  spread.mean = sum / static_cast<double>(values.size());
  double squares = 0;
  for (double value : values) squares += (value - spread.mean) * (value - spread.mean);
  if (values.size() > 1) spread.sd = std::sqrt(squares / static_cast<double>(values.size() - 1));
  spread.min = *std::min_element(values.begin(), values.end());
  spread.max = *std::max_element(values.begin(), values.end());
  return spread;
}

FigureRow Combine(const std::vector<RunRow>& rows) {
  std::vector<double> at_red, unserved, mean_wait, longest_wait;
  for (const RunRow& row : rows) {
    at_red.push_back(row.at_red);
    unserved.push_back(row.unserved);
    if (!row.waited) continue;
    mean_wait.push_back(row.mean_wait);
    longest_wait.push_back(row.longest_wait);
  }
  FigureRow figures;
  figures.at_red = SpreadOf(at_red);
  figures.mean_wait = SpreadOf(mean_wait);
  figures.longest_wait = SpreadOf(longest_wait);
  figures.unserved = SpreadOf(unserved);
  return figures;
}

}  // namespace

const FigureName kFigures[4] = {
    {"at_red", "At red", &FigureRow::at_red, true},
    {"mean_wait", "Mean wait", &FigureRow::mean_wait, false},
    {"longest_wait", "Longest wait", &FigureRow::longest_wait, true},
    {"unserved", "Unserved", &FigureRow::unserved, true},
};

Summary Summarise(const std::vector<RunFigures>& runs) {
  Summary summary;
  for (std::size_t stream = 0; stream < runs.front().streams.size(); ++stream) {
    std::vector<RunRow> rows;
    for (const RunFigures& run : runs) rows.push_back(RowOf(run.streams[stream]));
    summary.streams.push_back(Combine(rows));
  }
  std::vector<RunRow> rows;
  for (const RunFigures& run : runs) rows.push_back(RowOfAll(run));
  summary.all = Combine(rows);
  return summary;
}

std::size_t BasePlan(const Comparison& comparison, std::size_t point) {
  for (std::size_t plan = 0; plan < comparison.cells.size(); ++plan) {
    if (comparison.cells[plan][point].ran) return plan;
  }
  return comparison.cells.size();
}

}  // namespace junctra::tools
