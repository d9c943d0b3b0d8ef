// junctra_as_run_bench: the controller's run that junctra-report makes from a log.
//
//   junctra_as_run_bench [--runs N]
//
// Writes a controller's event log of 2.4, 24 and 240 hours (the middle one a day): 16
// detector channels with one actuation a second between them, each an on and an off event,
// and four phases of a ring-and-barrier controller, 2 with 6 and 4 with 8, each with its
// begin green, green termination, yellow, red clearance and its end, in tenths of a second;
// and the detector configuration of the channels, four to a phase. It then runs N times
// `junctra-report --log LOG --detectors CONFIG --format csv` on each and prints the medians:
// wall time, peak resident memory, both per row of the log, and the growth from each size
// to the next, which must stay near the log's, ten times (bench/measure.h); the exit status
// is 1 when a run fails, never for a missed target.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/measure.h"
#include "bench/spawn.h"
#include "bench/workload.h"

namespace {

const double kMostGrowth = 12;             // of the time and the memory, for ten times the log
const double kMostMicrosecondsPerRow = 2;  // on the day's log
const double kMostBytesPerRow = 120;       // of peak memory, on the day's log

struct Size {
  const char* name;
  long seconds;
};
const Size kSizes[] = {{"2.4 hours", 8640}, {"a day", 86400}, {"10 days", 864000}};

struct Row {
  std::string name;
  long rows = 0;
  double seconds = 0;
  long peak_kib = 0;
};

// splitmix64: the same actuations on every machine.
std::uint64_t SplitMix(std::uint64_t* state) {
  std::uint64_t z = (*state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

void WriteStamp(std::FILE* file, long tenths) {
  const long second = tenths / 10;
  std::fprintf(file, "2026-12-%02ld %02ld:%02ld:%02ld.%ld", 1 + second / 86400, second / 3600 % 24,
               second / 60 % 60, second % 60, tenths % 10);
}

// The log of `seconds` seconds from 2026-12-01 00:00, in time order: the phases' events of
// a 90 s cycle, and an actuation a second at a drawn tenth, on a drawn channel, its off
// 0.3 s later. Returns the rows written, or -1.
long WriteLog(const std::string& path, long seconds) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return -1;
  std::fprintf(file, "TimeStamp,DeviceId,EventId,Parameter\n");
  long rows = 0;
  const auto row = [&](long tenths, int code, long parameter) {
    WriteStamp(file, tenths);
    std::fprintf(file, ",1001,%d,%ld\n", code, parameter);
    ++rows;
  };
  // Each cycle of 900 tenths: phases 2 and 6 green 0-450, yellow to 490, red clearance to
  // 510; phases 4 and 8 green 510-850, yellow to 890, red clearance to 900.
  const struct {
    long at;
    int code;
    int phases[2];
  } kCycle[] = {{0, 1, {2, 6}},    {450, 7, {2, 6}},  {450, 8, {2, 6}},  {490, 9, {2, 6}},
                {490, 10, {2, 6}}, {510, 11, {2, 6}}, {510, 1, {4, 8}},  {850, 7, {4, 8}},
                {850, 8, {4, 8}},  {890, 9, {4, 8}},  {890, 10, {4, 8}}, {0, 11, {4, 8}}};
  std::uint64_t state = 24;
  long on_at = 0;
  int channel = 0;
  long off_at = -1;
  int off_channel = 0;
  for (long tenth = 0; tenth < seconds * 10; ++tenth) {
    if (tenth % 10 == 0) {
      on_at = tenth + static_cast<long>(SplitMix(&state) % 10);
      channel = static_cast<int>(SplitMix(&state) % 16) + 1;
    }
    for (const auto& event : kCycle) {
      if (tenth % 900 != event.at) continue;
      for (int phase : event.phases) row(tenth, event.code, phase);
    }
    if (tenth == off_at) row(tenth, 81, off_channel);
    if (tenth == on_at) {
      row(tenth, 82, channel);
      off_at = tenth + 3;
      off_channel = channel;
    }
  }
  return std::fclose(file) == 0 ? rows : -1;
}

bool WriteConfiguration(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return false;
  std::fprintf(file, "DeviceId,Phase,Parameter,Function\n");
  for (int channel = 1; channel <= 16; ++channel) {
    std::fprintf(file, "1001,%d,%d,%s\n", 2 * ((channel - 1) % 4) + 2, channel,
                 channel <= 8 ? "Advance" : "Presence");
  }
  return std::fclose(file) == 0;
}

bool Measure(const Size& size, int runs, Row* row) {
  const std::string dir =
      std::string(JUNCTRA_BENCH_WORK) + "/as-run-" + std::to_string(size.seconds);
  if (!MakeDirectories(dir) || !WriteConfiguration(dir + "/config.csv")) return false;
  row->name = size.name;
  row->rows = WriteLog(dir + "/log.csv", size.seconds);
  if (row->rows < 0) return false;
  const Timing timing =
      TimeRuns(Command{JUNCTRA_REPORT_BINARY,
                       {"--log", "log.csv", "--detectors", "config.csv", "--format", "csv"},
                       dir,
                       "/dev/null",
                       dir + "/report.csv",
                       "/dev/null"},
               runs);
  if (!timing.ok) return false;
  row->seconds = timing.seconds;
  row->peak_kib = timing.peak_kib;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  if (argc == 3 && std::string(argv[1]) == "--runs") runs = std::max(1, std::atoi(argv[2]));
  std::vector<Row> rows;
  for (const Size& size : kSizes) {
    Row row;
    if (!Measure(size, runs, &row)) {
      std::fprintf(stderr, "junctra_as_run_bench: %s: a run failed\n", size.name);
      return 1;
    }
    rows.push_back(row);
  }
  std::printf("junctra-report --log (16 channels, an actuation a second), median of %d runs\n\n",
              runs);
  std::printf("| log | rows | time | us/row | peak RSS | B/row |\n|---|--:|--:|--:|--:|--:|\n");
  for (const Row& row : rows) {
    std::printf("| %s | %ld | %.1f ms | %.2f | %.1f MiB | %.1f |\n", row.name.c_str(), row.rows,
                row.seconds * 1e3, row.seconds * 1e6 / static_cast<double>(row.rows),
                static_cast<double>(row.peak_kib) / 1024,
                static_cast<double>(row.peak_kib) * 1024 / static_cast<double>(row.rows));
  }
  std::printf("\n");
  const Row& day = rows[1];
  ReportTarget("junctra-report --log, time per row of a day's log",
               day.seconds * 1e6 / static_cast<double>(day.rows), "us", 2,
               Target{Target::kAtMost, kMostMicrosecondsPerRow});
  ReportTarget("junctra-report --log, peak memory per row of a day's log",
               static_cast<double>(day.peak_kib) * 1024 / static_cast<double>(day.rows), "B", 1,
               Target{Target::kAtMost, kMostBytesPerRow});
  for (std::size_t index = 1; index < rows.size(); ++index) {
    const std::string step = rows[index - 1].name + " to " + rows[index].name;
    ReportFigure("junctra-report --log, rows from " + step,
                 static_cast<double>(rows[index].rows) / rows[index - 1].rows, "x", 2);
    ReportTarget("junctra-report --log, time from " + step,
                 rows[index].seconds / rows[index - 1].seconds, "x", 2,
                 Target{Target::kAtMost, kMostGrowth});
    ReportTarget("junctra-report --log, peak memory from " + step,
                 static_cast<double>(rows[index].peak_kib) / rows[index - 1].peak_kib, "x", 2,
                 Target{Target::kAtMost, kMostGrowth});
  }
  return 0;
}
