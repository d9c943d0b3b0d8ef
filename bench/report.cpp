// junctra_report_bench: how junctra-report keeps up with junctra.
//
//   junctra_report_bench [--runs N]
//
// For busy day at 10^4, 10^5 and 10^6 events it captures junctra's output once, then, N
// times in turn, runs junctra to /dev/null, junctra-report on the captured output with
// --scenario, --config and --svg (tables and diagram to files), and the same report
// without --scenario, which has no arrival times and so no queue at the stop lines. It
// prints the medians: wall times, the ratios of each run's pair, the report's peak
// resident memory and that memory per input line, and the growth from each size to the
// next. The ratios and the bytes per line are set against the targets on the full busy
// day and said met or not; the exit status is 1 only when a program fails, never for a
// noisy ratio.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/spawn.h"
#include "bench/workload.h"

namespace {

const double kMostTimeRatio = 1.0;    // the report's time over junctra's to /dev/null
const double kMostBytesPerLine = 40;  // the report's peak memory per input line
const double kMostQueueRatio = 1.3;   // the report's time with the queue over without it
const char* const kFamily[] = {"busy day 10^4", "busy day 10^5", "busy day"};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

long CountLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  long lines = 0;
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    lines += std::count(block, block + in.gcount(), '\n');
  }
  return lines;
}

struct Row {
  std::string name;
  long lines = 0;
  double junctra_null = 0;
  double report = 0;
  double ratio = 0;  // median over the runs of the report's time over junctra's
  long report_kib = 0;
  double without_queue = 0;
  double queue_ratio = 0;  // median over the runs of the report's time over that without queue
};

bool Measure(const Workload& workload, int runs, Row* row) {
  const std::string dir =
      std::string(JUNCTRA_BENCH_WORK) + "/report-" + std::to_string(workload.events);
  if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0 || !WriteWorkload(workload, dir)) {
    return false;
  }
  if (Spawn(JUNCTRA_BINARY, {}, dir, "/dev/null", dir + "/run.out").status != 0) return false;
  row->name = workload.name;
  row->lines = CountLines(dir + "/run.out");
  std::vector<double> junctra, report, ratios, peaks, without, queue_ratios;
  for (int run = 0; run < runs; ++run) {
    const Run own = Spawn(JUNCTRA_BINARY, {}, dir, "/dev/null", "/dev/null");
    const Run figures =
        Spawn(JUNCTRA_REPORT_BINARY,
              {"--scenario", "scenario.txt", "--config", "mainmapl.ixc", "--svg", "run.svg"}, dir,
              dir + "/run.out", dir + "/report.out");
    const Run no_queue =
        Spawn(JUNCTRA_REPORT_BINARY, {"--config", "mainmapl.ixc", "--svg", "run.svg"}, dir,
              dir + "/run.out", dir + "/report-no-queue.out");
    if (own.status != 0 || figures.status != 0 || no_queue.status != 0) return false;
    junctra.push_back(own.seconds);
    report.push_back(figures.seconds);
    ratios.push_back(figures.seconds / own.seconds);
    peaks.push_back(static_cast<double>(figures.peak_kib));
    without.push_back(no_queue.seconds);
    queue_ratios.push_back(figures.seconds / no_queue.seconds);
  }
  row->junctra_null = Median(junctra);
  row->report = Median(report);
  row->ratio = Median(ratios);
  row->report_kib = static_cast<long>(Median(peaks));
  row->without_queue = Median(without);
  row->queue_ratio = Median(queue_ratios);
  return true;
}

double BytesPerLine(const Row& row) {
  return static_cast<double>(row.report_kib) * 1024 / static_cast<double>(row.lines);
}

// A run of `phases` phases of distinct names, each once, over one stream, as junctra
// writes it; the report's time on it, median of `runs`.
double TimeManyPhases(long phases, int runs) {
  const std::string dir = std::string(JUNCTRA_BENCH_WORK) + "/report-phases";
  if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0) return -1;
  {
    std::ofstream out(dir + "/run.out", std::ios::binary);
    for (long phase = 0; phase < phases; ++phase) {
      char time[32];
      std::snprintf(time, sizeof time, "%4ld : ", phase);
      for (const char* colour : {"Red", "Green"}) {
        out << time << "phase " << phase << "\n\tTraffic Stream: s is " << colour << "\n";
      }
    }
  }
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const Run report = Spawn(JUNCTRA_REPORT_BINARY, {}, dir, dir + "/run.out", "/dev/null");
    if (report.status != 0) return -1;
    times.push_back(report.seconds);
  }
  return Median(times);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  if (argc == 3 && std::string(argv[1]) == "--runs") runs = std::max(1, std::atoi(argv[2]));
  std::vector<Row> rows;
  for (const char* name : kFamily) {
    Row row;
    if (!Measure(*FindWorkload(name), runs, &row)) {
      std::fprintf(stderr, "junctra_report_bench: %s: a run failed\n", name);
      return 1;
    }
    rows.push_back(row);
  }
  std::printf("junctra-report --scenario --config --svg, median of %d runs\n\n", runs);
  std::printf(
      "| workload | lines | junctra, null | report | x junctra | report peak RSS | B/line | "
      "report, no queue | queue x |\n");
  std::printf("|---|--:|--:|--:|--:|--:|--:|--:|--:|\n");
  for (const Row& row : rows) {
    std::printf("| %s | %ld | %.1f ms | %.1f ms | %.2f | %.1f MiB | %.1f | %.1f ms | %.2f |\n",
                row.name.c_str(), row.lines, row.junctra_null * 1000, row.report * 1000, row.ratio,
                static_cast<double>(row.report_kib) / 1024, BytesPerLine(row),
                row.without_queue * 1000, row.queue_ratio);
  }
  std::printf("\ngrowth of the report:");
  for (std::size_t index = 1; index < rows.size(); ++index) {
    const double size = static_cast<double>(rows[index].lines) / rows[index - 1].lines;
    std::printf("%s %s to %s: time x%.2f, memory x%.2f (input x%.2f)", index > 1 ? ";" : "",
                rows[index - 1].name.c_str(), rows[index].name.c_str(),
                rows[index].report / rows[index - 1].report,
                static_cast<double>(rows[index].report_kib) / rows[index - 1].report_kib, size);
  }
  const double phases_small = TimeManyPhases(10000, runs);
  const double phases_large = TimeManyPhases(100000, runs);
  if (phases_small < 0 || phases_large < 0) {
    std::fprintf(stderr, "junctra_report_bench: many phase names: a run failed\n");
    return 1;
  }
  std::printf("\n\ndistinct phase names: 10^4 in %.1f ms, 10^5 in %.1f ms (x%.2f)",
              phases_small * 1000, phases_large * 1000, phases_large / phases_small);
  const Row& busy = rows.back();
  const bool fast = busy.ratio <= kMostTimeRatio;
  const bool small = BytesPerLine(busy) <= kMostBytesPerLine;
  const bool queue_cheap = busy.queue_ratio <= kMostQueueRatio;
  std::printf(
      "\n\ntargets on busy day: time x%.2f of junctra's (at most %.2f) %s, %.1f B/line "
      "(at most %.0f) %s, with the queue x%.2f of without (at most %.2f) %s\n",
      busy.ratio, kMostTimeRatio, fast ? "met" : "NOT MET", BytesPerLine(busy), kMostBytesPerLine,
      small ? "met" : "NOT MET", busy.queue_ratio, kMostQueueRatio,
      queue_cheap ? "met" : "NOT MET");
  return 0;
}
