// junctra_compare_bench: how junctra-compare's runs per second grow with its jobs.
//
//   junctra_compare_bench [--runs N] [--seeds S]
//
// The example intersection, its hour of demand drawn with S seeds (default 200) and Side
// green's minimum green swept over 5 to 60 s: 12 S runs of junctra. It times the whole of
// junctra-compare, from start to exit, with 1 job and then 2, 4, 8 ... jobs up to the
// number of processors, one after the other in each of N rounds (default 3), and prints
// the medians: the runs per second and the speed-up over 1 job, the median over the rounds
// of each round's own ratio. A speed-up short of 0.6 times the jobs is reported as missed;
// the program fails (exit status 1) only when a run fails or the results differ from
// those with 1 job.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/measure.h"
#include "bench/spawn.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The wall time of one junctra-compare with `jobs` jobs, its CSV in `out`; -1 on failure.
double Timed(unsigned jobs, int seeds, const std::string& out) {
  const std::string example = JUNCTRA_EXAMPLE_DIR;
  const Run run = Spawn(
      JUNCTRA_COMPARE_BINARY,
      {"--format", "csv", "--jobs", std::to_string(jobs), "--demand", example + "/demand.csv",
       "--seeds", std::to_string(seeds), "--green", "Side green=5:60:5", example + "/mainmapl.ixc"},
      JUNCTRA_BENCH_WORK, "/dev/null", out, "/dev/null");
  return run.status == 0 ? run.seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  int seeds = 200;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    if (option == "--seeds") seeds = std::max(1, std::atoi(argv[i + 1]));
  }
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::vector<unsigned> jobs;
  for (unsigned count = 1; count < cores; count *= 2) jobs.push_back(count);
  jobs.push_back(cores);
  const std::string work = JUNCTRA_BENCH_WORK;
  if (!MakeDirectories(work)) {
    std::fprintf(stderr, "junctra_compare_bench: cannot make %s\n", work.c_str());
    return 1;
  }
  const double total = 12.0 * seeds;
  // Every job count once in each round, so that each speed-up is a ratio of two runs
  // close in time.
  std::vector<std::vector<double>> times(jobs.size());
  for (int round = 0; round < runs; ++round) {
    for (std::size_t index = 0; index < jobs.size(); ++index) {
      const std::string out = work + "/compare-" + std::to_string(jobs[index]) + ".csv";
      const double wall = Timed(jobs[index], seeds, out);
      if (wall < 0) {
        std::fprintf(stderr, "junctra-compare failed with %u jobs\n", jobs[index]);
        return 1;
      }
      times[index].push_back(wall);
    }
  }
  std::printf(
      "junctra-compare, %d seeds x 12 green times = %.0f runs of junctra, %u cores, "
      "median of %d\n\n",
      seeds, total, cores, runs);
  std::printf("| jobs | wall | runs/s | speed-up | at least | same results |\n");
  std::printf("|--:|--:|--:|--:|--:|---|\n");
  bool same_everywhere = true;
  const std::string reference = Read(work + "/compare-1.csv");
  std::vector<double> speedups;
  for (std::size_t index = 0; index < jobs.size(); ++index) {
    std::vector<double> ratios;
    for (int round = 0; round < runs; ++round)
      ratios.push_back(times[0][round] / times[index][round]);
    const double wall = Median(times[index]);
    const double speedup = Median(ratios);
    speedups.push_back(speedup);
    const bool same = Read(work + "/compare-" + std::to_string(jobs[index]) + ".csv") == reference;
    std::printf("| %u | %.0f ms | %.0f | %.2f | %.1f | %s |\n", jobs[index], wall * 1000,
                total / wall, speedup, 0.6 * jobs[index], same ? "yes" : "NO");
    same_everywhere = same_everywhere && same;
  }
  std::printf("\n");
  for (std::size_t index = 1; index < jobs.size(); ++index) {
    ReportTarget("junctra-compare, speed-up on " + std::to_string(jobs[index]) + " jobs",
                 speedups[index], "x", 2, Target{Target::kAtLeast, 0.6 * jobs[index]});
  }
  ReportResult("junctra-compare's results with every number of jobs", same_everywhere,
               "the same as with 1 job");
  return same_everywhere ? 0 : 1;
}
