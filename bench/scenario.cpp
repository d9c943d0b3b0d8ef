// junctra_scenario_bench: how long junctra-scenario takes, against junctra's replay of
// what it writes, against the size of a detector log, and how each of its inputs grows.
//
//   junctra_scenario_bench [--runs N] [--largest-log ROWS]
//
// Demand: a day and a week of hourly counts for the 16 streams of the busy-day plan, 900
// veh/h each (the week: about 2.4 million records). It times junctra-scenario writing the
// scenario to a file and junctra replaying it with its output to /dev/null, junctra's
// fastest, in turn, and prints their ratio, the median of the pairs' ratios. Detector logs: one signal's
// day of 16 detector channels switching on and off, up to 10^7 rows kept (2 * 10^7 rows),
// converted to a file: time and peak memory per kept row. Growth families, at three sizes
// ten times apart: overlapping rows of one stream (poisson and uniform), and detector maps
// of many channels. Every figure is the median of N runs (default 3); nothing fails on a
// figure, only on a run that fails.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/measure.h"
#include "bench/spawn.h"
#include "bench/workload.h"

namespace {

// The median wall time and peak memory of `runs` runs of `program` with `arguments` in
// `dir`, standard output to `out`; seconds -1 when a run does not exit with 0 (or 1, a
// warning).
struct Measured {
  double seconds = -1;
  long peak_kib = 0;
};

Measured MeasureRuns(int runs, const std::string& program,
                     const std::vector<std::string>& arguments, const std::string& dir,
                     const std::string& out) {
  std::vector<double> seconds;
  std::vector<double> peaks;
  for (int i = 0; i < runs; ++i) {
    const Run run = Spawn(program, arguments, dir, "/dev/null", out, "/dev/null");
    if (run.status != 0 && run.status != 1) return Measured();
    seconds.push_back(run.seconds);
    peaks.push_back(static_cast<double>(run.peak_kib));
  }
  return {Median(seconds), static_cast<long>(Median(peaks))};
}

double MedianOf(int runs, const std::string& program, const std::vector<std::string>& arguments,
                const std::string& dir, const std::string& out) {
  return MeasureRuns(runs, program, arguments, dir, out).seconds;
}

std::uint64_t SplitMix(std::uint64_t* state) {
  std::uint64_t z = (*state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// `program` with `arguments` in `dir`, standard output to `out`.
Command Quiet(const std::string& program, const std::vector<std::string>& arguments,
              const std::string& dir, const std::string& out) {
  return Command{program, arguments, dir, "/dev/null", out, "/dev/null"};
}

// Hourly rows at 900 veh/h for every stream, `hours` long.
bool WriteDemand(const std::string& path, const std::vector<std::string>& streams, int hours) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return false;
  std::fprintf(file, "stream,from,to,veh_per_hour\n");
  for (int hour = 0; hour < hours; ++hour) {
    for (const std::string& stream : streams)
      std::fprintf(file, "%s,%d:00,%d:00,900\n", stream.c_str(), hour, hour + 1);
  }
  return std::fclose(file) == 0;
}

// `rows` rows of one day, in time order: 16 channels, each actuation an on and an off
// event, from a fixed splitmix64 sequence.
bool WriteLog(const std::string& path, long rows) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return false;
  std::fprintf(file, "SignalID,Timestamp,EventCode,EventParam\n");
  std::uint64_t state = 19;
  const double step = 86400.0 * 10 / static_cast<double>(rows);  // tenths of a second
  for (long row = 0; row < rows; ++row) {
    const std::uint64_t z = SplitMix(&state);
    const long tenths = static_cast<long>(static_cast<double>(row) * step);
    const long second = tenths / 10;
    std::fprintf(file, "1001,2026-12-22 %02ld:%02ld:%02ld.%ld,%d,%d\n", second / 3600,
                 second / 60 % 60, second % 60, tenths % 10, row % 2 ? 81 : 82,
                 static_cast<int>(z % 16) + 1);
  }
  return std::fclose(file) == 0;
}

bool WriteMap(const std::string& path, const std::vector<std::string>& streams) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return false;
  std::fprintf(file, "channel,stream\n");
  for (std::size_t i = 0; i < streams.size(); ++i)
    std::fprintf(file, "%zu,%s\n", i + 1, streams[i].c_str());
  return std::fclose(file) == 0;
}

bool MeasureDemand(int runs, const std::string& dir, const std::vector<std::string>& streams,
                   const char* name, int hours) {
  if (!WriteDemand(dir + "/demand.csv", streams, hours)) return false;
  const Pairing pairing =
      TimePaired(Quiet(JUNCTRA_SCENARIO_BINARY, {"demand.csv"}, dir, dir + "/scenario.txt"),
                 Quiet(JUNCTRA_BINARY, {}, dir, "/dev/null"), runs);
  const long records = CountLines(dir + "/scenario.txt");
  if (!pairing.ok) return false;
  std::printf("| %s | %ld | %.1f ms | %.1f ms | %.3f |\n", name, records, pairing.a_seconds * 1e3,
              pairing.b_seconds * 1e3, pairing.ratio);
  return true;
}

// The log of `rows` rows, half of them kept: time and peak memory per kept row.
bool MeasureLog(int runs, const std::string& dir, long rows) {
  if (!WriteLog(dir + "/log.csv", rows)) return false;
  const Measured convert =
      MeasureRuns(runs, JUNCTRA_SCENARIO_BINARY, {"--events", "log.csv", "--detectors", "map.csv"},
                  dir, dir + "/scenario.txt");
  if (convert.seconds < 0) return false;
  const long kept = CountLines(dir + "/scenario.txt");
  std::printf("| %ld | %ld | %.1f ms | %.0f ns | %.1f MiB | %.1f B |\n", rows, kept,
              convert.seconds * 1e3, convert.seconds * 1e9 / static_cast<double>(kept),
              static_cast<double>(convert.peak_kib) / 1024,
              static_cast<double>(convert.peak_kib) * 1024 / static_cast<double>(kept));
  std::remove((dir + "/log.csv").c_str());
  const std::string size = std::to_string(rows / 2) + " kept rows";
  ReportTarget("junctra-scenario --events, time per kept row of " + size,
               convert.seconds * 1e9 / static_cast<double>(kept), "ns", 0,
               Target{Target::kAtMost, 250});
  ReportTarget("junctra-scenario --events, memory per kept row of " + size,
               static_cast<double>(convert.peak_kib) * 1024 / static_cast<double>(kept), "B", 1,
               Target{Target::kAtMost, 32});
  return true;
}

// `rows` rows of one stream, each of one vehicle over a random stretch of up to an hour
// within a day, so that about rows / 24 of them overlap at any time.
bool WriteOverlappingDemand(const std::string& path, long rows) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return false;
  std::fprintf(file, "stream,from,to,vehicles\n");
  std::uint64_t state = 23;
  for (long row = 0; row < rows; ++row) {
    const long from = static_cast<long>(SplitMix(&state) % 86400);
    const long length = 1 + static_cast<long>(SplitMix(&state) % 3600);
    std::fprintf(file, "Main Street,%ld,%ld,1\n", from, from + length);
  }
  return std::fclose(file) == 0;
}

// A detector map of `rows` channels, each feeding one of 16 streams, and a short log.
bool WriteLargeMap(const std::string& dir, long rows) {
  std::FILE* map = std::fopen((dir + "/large-map.csv").c_str(), "w");
  if (!map) return false;
  std::fprintf(map, "channel,stream\n");
  for (long row = 0; row < rows; ++row) std::fprintf(map, "%ld,Stream %ld\n", row + 1, row % 16);
  if (std::fclose(map) != 0) return false;
  std::FILE* log = std::fopen((dir + "/short-log.csv").c_str(), "w");
  if (!log) return false;
  std::fprintf(log, "Timestamp,EventCode,EventParam\n");
  for (long row = 0; row < 1000; ++row)
    std::fprintf(log, "2026-12-22 00:%02ld:%02ld,82,%ld\n", row / 60 % 60, row % 60, row + 1);
  return std::fclose(log) == 0;
}

// One growth family at three sizes: the time at each, and each step's ratio against what
// n log n allows for ten times the input, 10 log(10 n) / log n.
bool MeasureFamily(int runs, const std::string& dir, const char* name,
                   const std::vector<long>& sizes, bool (*write)(const std::string&, long),
                   const std::vector<std::string>& arguments) {
  double previous = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    if (!write(dir, sizes[i])) return false;
    const double seconds = MedianOf(runs, JUNCTRA_SCENARIO_BINARY, arguments, dir, "/dev/null");
    if (seconds < 0) return false;
    if (i == 0) {
      std::printf("| %s | %ld | %.1f ms | | |\n", name, sizes[i], seconds * 1e3);
    } else {
      const double n = static_cast<double>(sizes[i - 1]);
      const double allowed = 10 * std::log(10 * n) / std::log(n);
      std::printf("| %s | %ld | %.1f ms | x%.1f | x%.1f |\n", name, sizes[i], seconds * 1e3,
                  seconds / previous, allowed);
    }
    previous = seconds;
  }
  return true;
}

bool WriteDemandFile(const std::string& dir, long rows) {
  return WriteOverlappingDemand(dir + "/overlapping.csv", rows);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  long largest_log = 20000000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--runs") {
      runs = std::max(1, std::atoi(argv[i + 1]));
    } else if (std::string(argv[i]) == "--largest-log") {
      largest_log = std::max(2000L, std::atol(argv[i + 1]));
    } else {
      argc = -1;
    }
  }
  if (argc < 0 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: junctra_scenario_bench [--runs N] [--largest-log ROWS]\n");
    return 2;
  }
  const std::string dir = std::string(JUNCTRA_BENCH_WORK) + "/scenario";
  const Workload* busy = FindWorkload("busy day");
  if (!MakeDirectories(dir) || !busy || !WriteWorkload(*busy, dir, false) ||
      !WriteMap(dir + "/map.csv", StreamNames(*busy))) {
    std::fprintf(stderr, "junctra_scenario_bench: cannot write the inputs in %s\n", dir.c_str());
    return 1;
  }
  std::printf("junctra-scenario, median of %d runs\n\n", runs);
  std::printf(
      "| demand, 16 streams at 900 veh/h | records | junctra-scenario | junctra, to /dev/null "
      "| ratio |\n|---|--:|--:|--:|--:|\n");
  const std::vector<std::string> streams = StreamNames(*busy);
  if (!MeasureDemand(runs, dir, streams, "a day", 24) ||
      !MeasureDemand(runs, dir, streams, "a week", 24 * 7)) {
    std::fprintf(stderr, "junctra_scenario_bench: a demand run failed in %s\n", dir.c_str());
    return 1;
  }
  std::printf(
      "\n| log rows | kept rows | junctra-scenario --events | per kept row | peak memory | per "
      "kept row |\n|--:|--:|--:|--:|--:|--:|\n");
  for (long rows : {largest_log / 100, largest_log / 10, largest_log}) {
    if (!MeasureLog(runs, dir, rows)) {
      std::fprintf(stderr, "junctra_scenario_bench: a log run failed in %s\n", dir.c_str());
      return 1;
    }
  }
  std::printf(
      "\n| family | size | junctra-scenario | x time | x n log n |\n|---|--:|--:|--:|--:|\n");
  const bool grew =
      MeasureFamily(runs, dir, "overlapping rows, poisson", {10000, 100000, 1000000},
                    WriteDemandFile, {"overlapping.csv"}) &&
      MeasureFamily(runs, dir, "overlapping rows, uniform", {10000, 100000, 1000000},
                    WriteDemandFile, {"--arrivals", "uniform", "overlapping.csv"}) &&
      MeasureFamily(runs, dir, "detector map rows", {10000, 100000, 1000000}, WriteLargeMap,
                    {"--events", "short-log.csv", "--detectors", "large-map.csv"});
  if (!grew) {
    std::fprintf(stderr, "junctra_scenario_bench: a growth run failed in %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
