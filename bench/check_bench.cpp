// junctra_check_bench: junctra-check's time and peak memory against junctra's own run on
// the same files, and on growing numbers of scenario names, as ratios measured in one run.
//
//   junctra_check_bench [--runs N]
//
// Each figure is the median of N runs (default 5), the programs run in turn, standard
// output to /dev/null; each ratio is the median of the pairs' ratios. A ratio that misses
// its target is reported as missed (bench/measure.h) and does not fail the program.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "bench/measure.h"
#include "bench/spawn.h"

namespace {

// `program` in `dir`, standard output to /dev/null.
Command InFolder(const std::string& program, const std::string& dir) {
  return Command{program, {}, dir, "/dev/null", "/dev/null", ""};
}

std::string MakeFolder(const std::string& name) {
  const std::string dir = std::string(JUNCTRA_BENCH_WORK) + "/" + name;
  MakeDirectories(dir);
  return dir;
}

long long FileSize(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : 0;
}

// `streams` streams and two phases, each turning every other stream green, and a scenario
// of `events` records spread over the streams, 7 s apart.
std::string WritePlan(const std::string& name, int streams, int events) {
  const std::string dir = MakeFolder(name);
  std::ofstream plan(dir + "/mainmapl.ixc");
  plan << streams << '\n';
  for (int i = 0; i < streams; ++i) plan << "Stream " << i << '\n';
  plan << "2\n";
  for (int phase = 0; phase < 2; ++phase) {
    plan << "Phase " << phase << "\n" << (phase == 0 ? "initial\n" : "") << "20 3\n";
    for (int i = 0; i < streams; ++i) plan << (i % 2 == phase ? "green\n" : "red\n");
  }
  std::ofstream scenario(dir + "/scenario.txt");
  for (int i = 0; i < events; ++i) scenario << i * 7 << " Stream " << (i * 7919) % streams << '\n';
  return dir;
}

// 1,000 streams and a scenario of `names` records, each under a name no stream has.
std::string WriteUnknownNames(const std::string& name, int names) {
  const std::string dir = WritePlan(name, 1000, 0);
  std::ofstream scenario(dir + "/scenario.txt");
  for (int i = 0; i < names; ++i) scenario << i << " Unknown stream " << i << '\n';
  return dir;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  if (argc == 3 && std::string(argv[1]) == "--runs") runs = std::max(1, std::atoi(argv[2]));
  const std::string junctra = JUNCTRA_BINARY;
  const std::string check = JUNCTRA_CHECK_BINARY;

  std::printf("junctra-check, median of %d runs, standard output to /dev/null\n\n", runs);
  std::printf("%-34s %12s %10s %12s %10s\n", "files", "input bytes", "wall", "peak RSS", "program");
  const std::string wide = WritePlan("check-80000-streams", 80000, 1);
  // junctra-check's exit status tells what it found, which is not what is measured here.
  const Pairing both = TimePaired(InFolder(check, wide), InFolder(junctra, wide), runs);
  const long long wide_bytes = FileSize(wide + "/mainmapl.ixc") + FileSize(wide + "/scenario.txt");
  std::printf("%-34s %12lld %9.3fs %9ld KiB %10s\n", "80,000 streams, 1 event", wide_bytes,
              both.b_seconds, both.b_peak_kib, "junctra");
  std::printf("%-34s %12lld %9.3fs %9ld KiB %10s\n", "80,000 streams, 1 event", wide_bytes,
              both.a_seconds, both.a_peak_kib, "junctra-check");
  const std::string small = WriteUnknownNames("check-10000-names", 10000);
  const std::string large = WriteUnknownNames("check-100000-names", 100000);
  const Pairing unknown = TimePaired(InFolder(check, large), InFolder(check, small), runs);
  for (const auto& [count, dir, seconds, peak] :
       {std::make_tuple(10000, small, unknown.b_seconds, unknown.b_peak_kib),
        std::make_tuple(100000, large, unknown.a_seconds, unknown.a_peak_kib)}) {
    const long long bytes = FileSize(dir + "/mainmapl.ixc") + FileSize(dir + "/scenario.txt");
    std::printf("%-34s %12lld %9.3fs %9ld KiB %10s\n",
                (std::to_string(count) + " unknown names, 1,000 streams").c_str(), bytes, seconds,
                peak, "junctra-check");
  }
  std::printf("\n");
  ReportTarget("junctra-check on 80,000 streams", both.ratio, "x junctra", 2,
               Target{Target::kAtMost, 1.5});
  // Every unknown name is a warning line, so ten times the names is ten times the output:
  // the time per name is what must stay.
  ReportTarget("junctra-check, time per unknown name with 10^5 over 10^4", unknown.ratio / 10, "x",
               2, Target{Target::kAtMost, 2.0});
  ReportFigure("junctra-check, peak RSS with 10^5 unknown names over 10^4",
               static_cast<double>(unknown.a_peak_kib) / static_cast<double>(unknown.b_peak_kib),
               "x", 2);
  return 0;
}
