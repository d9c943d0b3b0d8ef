// junctra_report_bench: how junctra-report keeps up with junctra.
//
//   junctra_report_bench [--runs N]
//
// For busy day at 10^4, 10^5 and 10^6 events it captures junctra's output once, then, N
// times in turn, runs junctra to /dev/null and junctra-report on the captured output with
// --scenario, --config and --svg (tables and diagram to files), and, paired with that
// report in turn, the same report without --scenario, which has no arrival times and so
// no queue at the stop lines. It prints the medians: wall times, the ratios of each run's
// pair, the report's peak resident memory and that memory per input line, and the growth
// from each size to the next. The ratios and the bytes per line are reported against
// their targets on the full busy day (bench/measure.h); the exit status is 1 when a
// program fails, never for a missed target.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/measure.h"
#include "bench/spawn.h"
#include "bench/workload.h"

namespace {

const double kMostTimeRatio = 1.0;    // the report's time over junctra's to /dev/null
const double kMostBytesPerLine = 40;  // the report's peak memory per input line
const double kMostQueueRatio = 1.3;   // the report's time with the queue over without it
const char* const kFamily[] = {"busy day 10^4", "busy day 10^5", "busy day"};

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
  if (!MakeDirectories(dir) || !WriteWorkload(workload, dir)) return false;
  if (Spawn(JUNCTRA_BINARY, {}, dir, "/dev/null", dir + "/run.out").status != 0) return false;
  row->name = workload.name;
  row->lines = CountLines(dir + "/run.out");
  const Command report{
      JUNCTRA_REPORT_BINARY,
      {"--scenario", "scenario.txt", "--config", "mainmapl.ixc", "--svg", "run.svg"},
      dir,
      dir + "/run.out",
      dir + "/report.out",
      ""};
  const Pairing pairing =
      TimePaired(report, Command{JUNCTRA_BINARY, {}, dir, "/dev/null", "/dev/null", ""}, runs);
  const Pairing queue = TimePaired(report,
                                   Command{JUNCTRA_REPORT_BINARY,
                                           {"--config", "mainmapl.ixc", "--svg", "run.svg"},
                                           dir,
                                           dir + "/run.out",
                                           dir + "/report-no-queue.out",
                                           ""},
                                   runs);
  if (!pairing.ok || !queue.ok) return false;
  row->junctra_null = pairing.b_seconds;
  row->report = pairing.a_seconds;
  row->ratio = pairing.ratio;
  row->report_kib = pairing.a_peak_kib;
  row->without_queue = queue.b_seconds;
  row->queue_ratio = queue.ratio;
  return true;
}

double BytesPerLine(const Row& row) {
  return static_cast<double>(row.report_kib) * 1024 / static_cast<double>(row.lines);
}

// A run of `phases` phases of distinct names, each once, over one stream, as junctra
// writes it; the report's time on it, median of `runs`.
double TimeManyPhases(long phases, int runs) {
  const std::string dir = std::string(JUNCTRA_BENCH_WORK) + "/report-phases";
  if (!MakeDirectories(dir)) return -1;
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
  const Timing report =
      TimeRuns(Command{JUNCTRA_REPORT_BINARY, {}, dir, dir + "/run.out", "/dev/null", ""}, runs);
  return report.ok ? report.seconds : -1;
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
  std::printf("\n\n");
  ReportTarget("junctra-report on busy day, time", busy.ratio, "x junctra", 2,
               Target{Target::kAtMost, kMostTimeRatio});
  ReportTarget("junctra-report on busy day, memory", BytesPerLine(busy), "B/line", 1,
               Target{Target::kAtMost, kMostBytesPerLine});
  ReportTarget("junctra-report on busy day, with the queue", busy.queue_ratio,
               "x without --scenario", 2, Target{Target::kAtMost, kMostQueueRatio});
  return 0;
}
