// junctra_scenario_bench: how long junctra-scenario takes, against junctra's replay of
// what it writes and against the size of a detector log.
//
//   junctra_scenario_bench [--runs N]
//
// Demand: a day and a week of hourly counts for the 16 streams of the busy-day plan, 900
// veh/h each (the week: about 2.4 million records). It times junctra-scenario writing the
// scenario to a file and junctra replaying it with its output to /dev/null, junctra's
// fastest, in turn, and prints their ratio, the median of the pairs' ratios. Detector logs: 50,000,
// 500,000 and 5,000,000 rows of one signal's day, 16 detector channels switching on and
// off, converted to a file. Every figure is the median of N runs (default 3).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/measure.h"
#include "bench/spawn.h"
#include "bench/workload.h"

namespace {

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
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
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

bool MeasureLog(int runs, const std::string& dir, long rows) {
  if (!WriteLog(dir + "/log.csv", rows)) return false;
  const Timing timing =
      TimeRuns(Quiet(JUNCTRA_SCENARIO_BINARY, {"--events", "log.csv", "--detectors", "map.csv"},
                     dir, dir + "/scenario.txt"),
               runs);
  if (!timing.ok) return false;
  const double convert = timing.seconds;
  std::printf("| %ld | %ld | %.1f ms | %.0f ns |\n", rows, CountLines(dir + "/scenario.txt"),
              convert * 1e3, convert * 1e9 / static_cast<double>(rows));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  if (argc == 3 && std::string(argv[1]) == "--runs") {
    runs = std::max(1, std::atoi(argv[2]));
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: junctra_scenario_bench [--runs N]\n");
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
      "\n| log rows | records | junctra-scenario --events | per row |\n|--:|--:|--:|--:|\n");
  for (long rows : {50000L, 500000L, 5000000L}) {
    if (!MeasureLog(runs, dir, rows)) {
      std::fprintf(stderr, "junctra_scenario_bench: a log run failed in %s\n", dir.c_str());
      return 1;
    }
  }
  return 0;
}
