#include "tools/compare/comparison.h"

#include <algorithm>

namespace junctra::tools {

namespace {

// What one run gave for one row, as the sums and counts its figures are made of.
struct RunTotals {
  double ticks_per_second = 1;
  bool one_stream = true;  // a stream's row, not that of all streams
  std::size_t detections = 0;
  std::size_t at_red = 0;
  std::size_t greens = 0;
  std::size_t served = 0;
  std::size_t unserved = 0;
  long long longest_wait = 0;
  long double total_wait = 0;
  long long ticks[3] = {0, 0, 0};  // by colour
  bool has_queue = false;
  std::size_t vehicles = 0;
  WideInteger total_delay = 0;
  long long delay_p95 = 0;
  std::size_t longest_queue = 0;
  std::size_t split_failures = 0;
  std::size_t unserved_vehicles = 0;
  std::size_t detector_events = 0;
  std::size_t arrivals_on_green = 0;
};

void AddStream(const StreamFigures& stream, RunTotals* totals) {
  totals->detections += stream.detections;
  totals->at_red += stream.at_red;
  totals->greens += stream.greens;
  totals->served += stream.served;
  totals->unserved += stream.unserved;
  if (stream.served > 0) totals->longest_wait = std::max(totals->longest_wait, stream.longest_wait);
  totals->total_wait += stream.total_wait;
  for (int colour = 0; colour < 3; ++colour) totals->ticks[colour] += stream.seconds[colour];
  if (!stream.has_queue) return;
  totals->has_queue = true;
  totals->vehicles += stream.vehicles;
  totals->total_delay += stream.total_delay;
  totals->delay_p95 = stream.delay_p95;
  totals->longest_queue = stream.longest_queue;
  totals->split_failures += stream.split_failures;
  totals->unserved_vehicles += stream.unserved_vehicles;
  totals->detector_events += stream.detector_events;
  totals->arrivals_on_green += stream.arrivals_on_green;
}

// The value of each figure of kFigures in one run, and whether it is known there.
struct RunValues {
  double value[kFigureCount] = {};
  bool known[kFigureCount] = {};
};

class ValueSetter {
 public:
  ValueSetter(RunValues* values) : f_values(values) {}
  void Set(Spread FigureRow::*figure, double value, bool known = true) {
    for (std::size_t index = 0; index < kFigureCount; ++index) {
      if (kFigures[index].figure != figure) continue;
      f_values->value[index] = known ? value : 0;
      f_values->known[index] = known;
    }
  }

 private:
  RunValues* f_values;
};

double Share(std::size_t part, std::size_t whole) {
  return whole > 0 ? static_cast<double>(part) / static_cast<double>(whole) : 0;
}

RunValues ValuesOf(const RunTotals& totals) {
  RunValues values;
  ValueSetter set(&values);
  const double tick = totals.ticks_per_second;
  set.Set(&FigureRow::detections, static_cast<double>(totals.detections));
  set.Set(&FigureRow::at_red, static_cast<double>(totals.at_red));
  set.Set(&FigureRow::unserved, static_cast<double>(totals.unserved));
  const bool waited = totals.served > 0;
  set.Set(&FigureRow::mean_wait,
          static_cast<double>(totals.total_wait / static_cast<long double>(totals.served) / tick),
          waited);
  set.Set(&FigureRow::longest_wait, static_cast<double>(totals.longest_wait) / tick, waited);
  // The colours' times and the greens of all streams would be sums of the streams' own,
  // which mean nothing for the intersection.
  set.Set(&FigureRow::greens, static_cast<double>(totals.greens), totals.one_stream);
  set.Set(&FigureRow::green_time, static_cast<double>(totals.ticks[0]) / tick, totals.one_stream);
  set.Set(&FigureRow::amber_time, static_cast<double>(totals.ticks[1]) / tick, totals.one_stream);
  set.Set(&FigureRow::red_time, static_cast<double>(totals.ticks[2]) / tick, totals.one_stream);
  if (!totals.has_queue) return values;
  const double delay = static_cast<double>(totals.total_delay) / tick;
  set.Set(&FigureRow::vehicles, static_cast<double>(totals.vehicles));
  set.Set(&FigureRow::delay_per_vehicle, delay / static_cast<double>(totals.vehicles),
          totals.vehicles > 0);
  set.Set(&FigureRow::total_delay, delay / 3600);
  set.Set(&FigureRow::split_failures, static_cast<double>(totals.split_failures));
  set.Set(&FigureRow::unserved_vehicles, static_cast<double>(totals.unserved_vehicles));
  set.Set(&FigureRow::arrivals_on_green, Share(totals.arrivals_on_green, totals.detector_events),
          totals.detector_events > 0);
  set.Set(&FigureRow::split_failure_share, Share(totals.split_failures, totals.greens),
          totals.greens > 0);
  // A percentile and a longest queue of all streams cannot be made from the streams' own.
  set.Set(&FigureRow::delay_p95, static_cast<double>(totals.delay_p95) / tick,
          totals.one_stream && totals.vehicles > 0);
  set.Set(&FigureRow::longest_queue, static_cast<double>(totals.longest_queue), totals.one_stream);
  return values;
}

void AddValues(const RunValues& values, RowSums* sums) {
  for (std::size_t index = 0; index < kFigureCount; ++index) {
    if (values.known[index]) sums->figures[index].Add(values.value[index]);
  }
}

FigureRow RowOf(const RowSums& sums) {
  FigureRow row;
  for (std::size_t index = 0; index < kFigureCount; ++index) {
    row.*kFigures[index].figure = sums.figures[index].Summary();
  }
  return row;
}

}  // namespace

const FigureName kFigures[kFigureCount] = {
    {"vehicles", &FigureRow::vehicles, 0, true, false},
    {"delay_per_vehicle_s", &FigureRow::delay_per_vehicle, 1, true, true},
    {"total_delay_veh_h", &FigureRow::total_delay, 2, true, false},
    {"split_failures", &FigureRow::split_failures, 0, true, false},
    {"arrivals_on_green", &FigureRow::arrivals_on_green, 2, true, false},
    {"detections_at_red", &FigureRow::at_red, 0, false, false},
    {"mean_wait_for_green_s", &FigureRow::mean_wait, 1, true, false},
    {"longest_wait_for_green_s", &FigureRow::longest_wait, 0, false, false},
    {"unserved_detections", &FigureRow::unserved, 0, true, false},
    {"detections", &FigureRow::detections, 0, false, false},
    {"greens", &FigureRow::greens, 0, false, false},
    {"green_s", &FigureRow::green_time, 0, false, false},
    {"amber_s", &FigureRow::amber_time, 0, false, false},
    {"red_s", &FigureRow::red_time, 0, false, false},
    {"delay_p95_s", &FigureRow::delay_p95, 0, false, false},
    {"longest_queue_veh", &FigureRow::longest_queue, 0, false, false},
    {"split_failure_share", &FigureRow::split_failure_share, 2, false, false},
    {"unserved_vehicles", &FigureRow::unserved_vehicles, 0, false, false},
};

char LevelOfService(double delay_per_vehicle) {
  static const struct {
    double up_to;
    char level;
  } kLevels[] = {{10, 'A'}, {20, 'B'}, {35, 'C'}, {55, 'D'}, {80, 'E'}};
  for (const auto& level : kLevels) {
    if (delay_per_vehicle <= level.up_to) return level.level;
  }
  return 'F';
}

void RowSums::Merge(const RowSums& other) {
  for (std::size_t index = 0; index < kFigureCount; ++index) {
    figures[index].Merge(other.figures[index]);
  }
}

bool RowSums::operator==(const RowSums& other) const {
  return std::equal(std::begin(figures), std::end(figures), std::begin(other.figures));
}

void CellSums::AddRun(const RunFigures& run) {
  if (runs == 0 && streams.empty()) streams.resize(run.streams.size());
  RunTotals all;
  all.ticks_per_second = static_cast<double>(run.ticks_per_second);
  all.one_stream = false;
  for (std::size_t stream = 0; stream < run.streams.size(); ++stream) {
    RunTotals one;
    one.ticks_per_second = all.ticks_per_second;
    AddStream(run.streams[stream], &one);
    AddStream(run.streams[stream], &all);
    AddValues(ValuesOf(one), &streams[stream]);
  }
  AddValues(ValuesOf(all), &this->all);
  ++runs;
}

void CellSums::AddFailure(std::uint64_t replication, const std::string& message) {
  if (failed != 0 && failed < replication) return;
  failed = replication;
  error = message;
}

void CellSums::Merge(const CellSums& other) {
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

std::size_t BasePlan(const Comparison& comparison, std::size_t point) {
  for (std::size_t plan = 0; plan < comparison.cells.size(); ++plan) {
    if (comparison.cells[plan][point].ran) return plan;
  }
  return comparison.cells.size();
}

}  // namespace junctra::tools
