// junctra_compare_bench: junctra-compare's runs per second as its jobs grow, its memory as
// its seeds grow, and its work spread over parts.
//
//   junctra_compare_bench [--runs N] [--seeds S] [--day-seeds A,B,C] [--parts P]
//
// 1. The example intersection, its hour of demand drawn with S seeds (default 200) and
//    Side green's minimum green swept over 5 to 60 s: 12 S runs of junctra, timed whole
//    with 1 job and then 2, 4, 8 ... jobs up to the number of processors.
// 2. A 24-hour demand with A, B and C seeds (default 1000, 10000, 100000): the peak
//    memory of the whole junctra-compare, which must not grow with the seeds.
// 3. The work of part 1 cut into P parts (default: the processors), all run at once on
//    one job each, then merged, against the whole command on P jobs; and the size of the
//    parts.
// Every time is the median of N runs (default 3). The program fails only when results
// differ (the CSV of every job count and of the merge must be the CSV of 1 job); the
// ratios are reported, never judged.
#include <algorithm>
#include <chrono>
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

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

const std::string kExample = JUNCTRA_EXAMPLE_DIR;
const std::string kWork = JUNCTRA_BENCH_WORK;

std::vector<std::string> SweepArguments(int seeds) {
  return {
      "--demand",          kExample + "/demand.csv",  "--seeds", std::to_string(seeds), "--green",
      "Side green=5:60:5", kExample + "/mainmapl.ixc"};
}

// One junctra-compare with `arguments`, its standard output in `out`.
Run Compare(std::vector<std::string> arguments, const std::string& out) {
  return Spawn(JUNCTRA_COMPARE_BINARY, arguments, kWork, "/dev/null", out, "/dev/null");
}

std::vector<int> Numbers(const std::string& list) {
  std::vector<int> numbers;
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');) numbers.push_back(std::atoi(item.c_str()));
  return numbers;
}

bool JobsTable(int runs, int seeds, unsigned cores, std::string* reference) {
  std::vector<unsigned> jobs;
  for (unsigned count = 1; count < cores; count *= 2) jobs.push_back(count);
  jobs.push_back(cores);
  const double total = 12.0 * seeds;
  std::printf(
      "junctra-compare, %d seeds x 12 green times = %.0f runs of junctra, %u cores, "
      "median of %d\n\n",
      seeds, total, cores, runs);
  std::printf("| jobs | wall | runs/s | speed-up | same results |\n|--:|--:|--:|--:|---|\n");
  bool same_everywhere = true;
  double single = 0;
  for (unsigned count : jobs) {
    std::vector<double> times;
    const std::string out = kWork + "/compare-" + std::to_string(count) + ".csv";
    std::vector<std::string> arguments = {"--format", "csv", "--jobs", std::to_string(count)};
    for (const std::string& argument : SweepArguments(seeds)) arguments.push_back(argument);
    for (int run = 0; run < runs; ++run) {
      const Run timed = Compare(arguments, out);
      if (timed.status != 0) {
        std::fprintf(stderr, "junctra-compare failed with %u jobs\n", count);
        return false;
      }
      times.push_back(timed.seconds);
    }
    const double wall = Median(times);
    if (count == 1) {
      single = wall;
      *reference = Read(out);
    }
    const bool same = Read(out) == *reference;
    std::printf("| %u | %.0f ms | %.0f | %.2f | %s |\n", count, wall * 1000, total / wall,
                single / wall, same ? "yes" : "NO");
    same_everywhere = same_everywhere && same;
  }
  return same_everywhere;
}

// A day of counts on the example's two streams, hour by hour.
std::string WriteDayDemand() {
  const std::string path = kWork + "/day-demand.csv";
  std::ofstream out(path);
  out << "stream,from,to,veh_per_hour\n";
  for (int hour = 0; hour < 24; ++hour) {
    const bool peak = (hour >= 7 && hour < 10) || (hour >= 16 && hour < 19);
    out << "Main Street," << hour << ":00," << hour + 1 << ":00," << (peak ? 600 : 250) << '\n';
    out << "Side Street," << hour << ":00," << hour + 1 << ":00," << (peak ? 200 : 80) << '\n';
  }
  return path;
}

void MemoryTable(const std::vector<int>& seeds, unsigned cores) {
  const std::string demand = WriteDayDemand();
  std::printf("\njunctra-compare's peak memory on a 24-hour demand, %u jobs\n\n", cores);
  std::printf("| seeds | wall | peak memory |\n|--:|--:|--:|\n");
  for (int count : seeds) {
    const Run run = Compare({"--format", "csv", "--jobs", std::to_string(cores), "--demand", demand,
                             "--seeds", std::to_string(count), kExample + "/mainmapl.ixc"},
                            kWork + "/day.csv");
    std::printf("| %d | %.1f s | %ld KiB%s |\n", count, run.seconds, run.peak_kib,
                run.status == 0 ? "" : " (failed)");
  }
}

// The parts of the sweep, each on one job and all at once, merged; against the whole on
// `parts` jobs.
bool PartsTable(int runs, int seeds, unsigned parts, const std::string& reference) {
  std::vector<double> whole_times, part_times;
  std::size_t largest = 0;
  bool same = true;
  for (int run = 0; run < runs; ++run) {
    std::vector<std::string> arguments = {"--format", "csv", "--jobs", std::to_string(parts)};
    for (const std::string& argument : SweepArguments(seeds)) arguments.push_back(argument);
    whole_times.push_back(Compare(arguments, kWork + "/whole.csv").seconds);
    std::string command = "cd " + ShellWord(kWork) + " && for part in $(seq " +
                          std::to_string(parts) + "); do " + ShellWord(JUNCTRA_COMPARE_BINARY) +
                          " --jobs 1 --shard $part/" + std::to_string(parts);
    for (const std::string& argument : SweepArguments(seeds)) command += " " + ShellWord(argument);
    command += " >part-$part.json & done; wait";
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return false;
    part_times.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    for (unsigned part = 1; part <= parts; ++part) {
      largest = std::max(largest, Read(kWork + "/part-" + std::to_string(part) + ".json").size());
    }
    std::string merge = ShellWord(JUNCTRA_COMPARE_BINARY) + " --merge --format csv";
    for (unsigned part = 1; part <= parts; ++part) {
      merge += " " + ShellWord(kWork + "/part-" + std::to_string(part) + ".json");
    }
    if (std::system((merge + " >" + ShellWord(kWork + "/merged.csv")).c_str()) != 0) return false;
    same = same && Read(kWork + "/merged.csv") == reference;
  }
  const double whole = Median(whole_times);
  const double sharded = Median(part_times);
  std::printf("\n%u parts on one job each, at once, against the whole on %u jobs\n\n", parts,
              parts);
  std::printf(
      "| whole | parts | parts / whole | largest part | merge same |\n|--:|--:|--:|--:|---|\n");
  std::printf("| %.0f ms | %.0f ms | %.2f | %zu bytes | %s |\n", whole * 1000, sharded * 1000,
              sharded / whole, largest, same ? "yes" : "NO");
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  int seeds = 200;
  std::vector<int> day_seeds = {1000, 10000, 100000};
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  unsigned parts = cores;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    if (option == "--seeds") seeds = std::max(1, std::atoi(argv[i + 1]));
    if (option == "--day-seeds") day_seeds = Numbers(argv[i + 1]);
    if (option == "--parts") parts = static_cast<unsigned>(std::max(1, std::atoi(argv[i + 1])));
  }
  std::system(("mkdir -p " + ShellWord(kWork)).c_str());
  std::string reference;
  const bool jobs_same = JobsTable(runs, seeds, cores, &reference);
  MemoryTable(day_seeds, cores);
  const bool parts_same = PartsTable(runs, seeds, parts, reference);
  const bool same = jobs_same && parts_same;
  std::printf("\n%s\n", same ? "results the same for every job count and for the merged parts"
                             : "RESULTS DIFFER");
  return same ? 0 : 1;
}
