// junctra_compare_bench: how junctra-compare's runs per second grow with its jobs.
//
//   junctra_compare_bench [--runs N] [--seeds S]
//
// The example intersection, its hour of demand drawn with S seeds (default 200) and Side
// green's minimum green swept over 5 to 60 s: 12 S runs of junctra. It times the whole of
// junctra-compare, from start to exit, with 1 job and then 2, 4, 8 ... jobs up to the
// number of processors, and prints the runs per second and the speed-up over 1 job. Every
// figure is the median of N runs (default 3). It fails when a speed-up falls short of
// 0.6 times the jobs, or when the results differ from those with 1 job.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/spawn.h"

namespace {

std::string ShellWord(const std::string& text) {
  std::string word = "'";
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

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

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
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
  std::system(("mkdir -p " + ShellWord(work)).c_str());
  const double total = 12.0 * seeds;
  std::printf(
      "junctra-compare, %d seeds x 12 green times = %.0f runs of junctra, %u cores, "
      "median of %d\n\n",
      seeds, total, cores, runs);
  std::printf("| jobs | wall | runs/s | speed-up | at least | same results |\n");
  std::printf("|--:|--:|--:|--:|--:|---|\n");
  bool met = true;
  double single = 0;
  std::string reference;
  for (unsigned count : jobs) {
    std::vector<double> times;
    const std::string out = work + "/compare-" + std::to_string(count) + ".csv";
    for (int run = 0; run < runs; ++run) times.push_back(Timed(count, seeds, out));
    if (*std::min_element(times.begin(), times.end()) < 0) {
      std::fprintf(stderr, "junctra-compare failed with %u jobs\n", count);
      return 1;
    }
    const double wall = Median(times);
    if (count == 1) {
      single = wall;
      reference = Read(out);
    }
    const double speedup = single / wall;
    const double bound = 0.6 * count;
    const bool same = Read(out) == reference;
    std::printf("| %u | %.0f ms | %.0f | %.2f | %.1f | %s |\n", count, wall * 1000, total / wall,
                speedup, bound, same ? "yes" : "NO");
    met = met && same && speedup >= bound;
  }
  std::printf("\n%s\n", met ? "speed-up ok" : "speed-up below 0.6 x jobs, or results differ");
  return met ? 0 : 1;
}
