// junctra_compare_bench: junctra-compare's runs per second as its jobs grow, its memory as
// its seeds grow, and its work spread over parts.
//
//   junctra_compare_bench [--runs N] [--seeds S] [--day-seeds A,B,C] [--parts P]
//                         [--long VEHICLES] [--long-jobs A,B]
//                         [--only jobs|in-turn|memory|long|parts]... [--compare BINARY]
//
// 1. The example intersection, its hour of demand drawn with S seeds (default 200) and
//    Side green's minimum green swept over 5 to 60 s: 12 S runs of junctra, timed whole
//    with 1 job and then 2, 4, 8 ... jobs up to the number of processors.
// 2. The sweep of part 1 on one job against junctra_in_turn (in_turn.cpp) starting junctra
//    as many times, one run after another, on the example's plan and the scenario of seed 1:
//    the pairs' ratio is what a replication costs over junctra's own run; and as many
//    runs of junctra_in_turn on one core against as many spread over every core at once,
//    the most that the machine lets runs of junctra gain from more jobs.
// 3. A 24-hour demand with A, B and C seeds (default 1000, 10000, 100000): the peak
//    memory of the whole junctra-compare, which must not grow with the seeds.
// 4. One scenario of 10^7 vehicles (--long) with the one plan on one job, and on 4 jobs
//    (--long-jobs) on as many green times: the peak memory, which the figures bound, not
//    the runs' output.
// 5. The work of part 1 cut into P parts (default: the processors), all run at once on
//    one job each, then merged, against the whole command on P jobs; and the size of the
//    parts.
// --compare times another junctra-compare (another commit's, which runs the junctra beside
// it) in every table. Each job count runs once in each of N rounds (default 3); a speed-up
// is the median over the rounds of each round's own ratio. The program fails only when
// results differ (the CSV of every job count and of the merge must be the CSV of 1 job)
// or a run fails; the ratios are reported against their targets, never judged.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

const std::string kExample = JUNCTRA_EXAMPLE_DIR;
const std::string kWork = JUNCTRA_BENCH_WORK;
// The junctra-compare measured: the one built beside this program, or --compare's.
std::string g_compare = JUNCTRA_COMPARE_BINARY;

std::vector<std::string> SweepArguments(int seeds) {
  return {
      "--demand",          kExample + "/demand.csv",  "--seeds", std::to_string(seeds), "--green",
      "Side green=5:60:5", kExample + "/mainmapl.ixc"};
}

// One junctra-compare with `arguments`, its standard output in `out`.
Run Compare(std::vector<std::string> arguments, const std::string& out) {
  return Spawn(g_compare, arguments, kWork, "/dev/null", out, "/dev/null");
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
  // Every job count once in each round, so that each speed-up is a ratio of two runs close
  // in time.
  std::vector<std::vector<double>> times(jobs.size());
  for (int round = 0; round < runs; ++round) {
    for (std::size_t index = 0; index < jobs.size(); ++index) {
      const std::string out = kWork + "/compare-" + std::to_string(jobs[index]) + ".csv";
      std::vector<std::string> arguments = {"--format", "csv", "--jobs",
                                            std::to_string(jobs[index])};
      for (const std::string& argument : SweepArguments(seeds)) arguments.push_back(argument);
      const Run timed = Compare(arguments, out);
      if (timed.status != 0) {
        std::fprintf(stderr, "junctra-compare failed with %u jobs\n", jobs[index]);
        return false;
      }
      times[index].push_back(timed.seconds);
    }
  }
  std::printf(
      "junctra-compare, %d seeds x 12 green times = %.0f runs of junctra, %u cores, "
      "median of %d\n\n",
      seeds, total, cores, runs);
  std::printf("| jobs | wall | runs/s | speed-up | same results |\n|--:|--:|--:|--:|---|\n");
  *reference = Read(kWork + "/compare-1.csv");
  bool same_everywhere = true;
  double speedup = 1;
  for (std::size_t index = 0; index < jobs.size(); ++index) {
    std::vector<double> ratios;
    for (int round = 0; round < runs; ++round) {
      ratios.push_back(times[0][round] / times[index][round]);
    }
    const double wall = Median(times[index]);
    speedup = Median(ratios);
    const bool same =
        Read(kWork + "/compare-" + std::to_string(jobs[index]) + ".csv") == *reference;
    std::printf("| %u | %.0f ms | %.0f | %.2f | %s |\n", jobs[index], wall * 1000, total / wall,
                speedup, same ? "yes" : "NO");
    same_everywhere = same_everywhere && same;
  }
  std::printf("\n");
  ReportTarget("junctra-compare, speed-up on " + std::to_string(jobs.back()) + " jobs", speedup,
               "x", 2, Target{Target::kAtLeast, cores >= 15 ? 10.0 : 0.6 * cores});
  ReportResult("junctra-compare's results with every number of jobs", same_everywhere,
               "the same as with 1 job");
  return same_everywhere;
}

// junctra-compare on one job, the sweep of `seeds` seeds, against junctra_in_turn running
// junctra as many times, one run after another, on the example's plan and the scenario of
// seed 1 (drawn by junctra-scenario): its standard output to a file as compare's workers
// write theirs (the target), and to /dev/null. What a replication costs beyond junctra's
// own run.
bool InTurnTable(int runs, int seeds) {
  const std::string directory = kWork + "/in-turn";
  if (!MakeDirectories(directory)) return false;
  {
    std::ofstream plan(directory + "/mainmapl.ixc", std::ios::binary);
    plan << Read(kExample + "/mainmapl.ixc");
  }
  const Run drawn = Spawn(JUNCTRA_SCENARIO_BINARY, {"--seed", "1", kExample + "/demand.csv"},
                          directory, "/dev/null", "scenario.txt", "/dev/null");
  if (drawn.status != 0) {
    std::fprintf(stderr, "junctra-scenario failed\n");
    return false;
  }
  const int count = 12 * seeds;
  Command compare{g_compare, {"--format", "csv", "--jobs", "1"}, kWork};
  for (const std::string& argument : SweepArguments(seeds)) compare.arguments.push_back(argument);
  compare.out = kWork + "/in-turn.csv";
  std::printf(
      "\njunctra-compare (%s) on one job against junctra run %d times in turn, "
      "median of %d pairs\n\n",
      g_compare.c_str(), count, runs);
  std::printf(
      "| junctra's output | compare | a run | junctra in turn | a run | compare / in turn "
      "|\n|---|--:|--:|--:|--:|--:|\n");
  bool ran = true;
  for (const std::string sink : {"file", "null"}) {
    const Command in_turn{
        JUNCTRA_IN_TURN_BINARY, {JUNCTRA_BINARY, directory, std::to_string(count), sink}, kWork};
    const Pairing pairing = TimePaired(compare, in_turn, runs);
    std::printf("| %s | %.0f ms | %.2f ms | %.0f ms | %.2f ms | %.2f |\n",
                sink == "file" ? "a file" : "/dev/null", pairing.a_seconds * 1000,
                pairing.a_seconds * 1000 / count, pairing.b_seconds * 1000,
                pairing.b_seconds * 1000 / count, pairing.ratio);
    if (sink == "file") {
      ReportTarget("junctra-compare, a run on one job against junctra's own in turn to a file",
                   pairing.ratio, "x", 2, Target{Target::kAtMost, 1.5});
    } else {
      ReportFigure("junctra-compare, a run on one job against junctra's own in turn to /dev/null",
                   pairing.ratio, "x", 2);
    }
    if (!pairing.ok) std::fprintf(stderr, "junctra-compare or junctra_in_turn failed\n");
    ran = ran && pairing.ok;
  }
  return ran;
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

// A scenario of `records` vehicles on the example's two streams, one every 6 s, four of
// five on Main Street: the example's hour of demand, which every cycle serves, kept up.
std::string WriteLongScenario(long records) {
  const std::string path = kWork + "/long-scenario.txt";
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (!out) return "";
  for (long record = 0; record < records; ++record) {
    std::fprintf(out, "%ld %s\n", record * 6, record % 5 == 4 ? "Side Street" : "Main Street");
  }
  return std::fclose(out) == 0 ? path : "";
}

// The peak memory of junctra-compare on one scenario of `records` vehicles, with one job
// and the one plan, and with each job count of `jobs` on as many green times of it.
void LongRunTable(long records, const std::vector<int>& jobs) {
  const std::string scenario = WriteLongScenario(records);
  if (scenario.empty()) {
    std::fprintf(stderr, "cannot write the scenario of %ld vehicles\n", records);
    return;
  }
  std::printf("\njunctra-compare's peak memory on a scenario of %ld vehicles\n\n", records);
  std::printf("| jobs | runs | wall | peak memory |\n|--:|--:|--:|--:|\n");
  for (int count : jobs) {
    std::vector<std::string> arguments = {"--format",   "csv",   "--jobs", std::to_string(count),
                                          "--scenario", scenario};
    if (count > 1) {
      arguments.push_back("--green");
      arguments.push_back("Side green=5:" + std::to_string(5 * count) + ":5");
    }
    arguments.push_back(kExample + "/mainmapl.ixc");
    const Run run = Compare(arguments, kWork + "/long.csv");
    std::printf("| %d | %d | %.1f s | %ld KiB%s |\n", count, count, run.seconds, run.peak_kib,
                run.status == 0 ? "" : " (failed)");
    ReportFigure("junctra-compare's peak memory on " + std::to_string(records) + " vehicles, " +
                     std::to_string(count) + (count == 1 ? " job" : " jobs"),
                 static_cast<double>(run.peak_kib) / 1024, "MiB", 0);
  }
}

// Starts `program` with `arguments` in the work folder, standard output to `out`, without
// waiting for it: the process, or -1.
pid_t Launch(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& out) {
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
    child = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

// How far the machine lets runs of junctra alone go at once: junctra_in_turn starting
// junctra 12 S times, against `cores` of them at once, each 12 S / cores times in a folder
// of its own, paired round by round. The ceiling of junctra-compare's speed-up here.
void InTurnAtOnceTable(int runs, int seeds, unsigned cores) {
  const std::string source = kWork + "/in-turn";
  const long count = 12L * seeds;
  std::vector<std::string> directories;
  for (unsigned job = 0; job < cores; ++job) {
    const std::string directory = source + "-" + std::to_string(job);
    if (!MakeDirectories(directory)) return;
    for (const char* name : {"/mainmapl.ixc", "/scenario.txt"}) {
      std::ofstream(directory + name, std::ios::binary) << Read(source + name);
    }
    directories.push_back(directory);
  }
  std::vector<double> ratios, alone, together;
  for (int round = 0; round < runs; ++round) {
    const Run one =
        Spawn(JUNCTRA_IN_TURN_BINARY, {JUNCTRA_BINARY, directories[0], std::to_string(count)},
              kWork, "/dev/null", "/dev/null", "/dev/null");
    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> children;
    for (const std::string& directory : directories) {
      children.push_back(Launch(JUNCTRA_IN_TURN_BINARY,
                                {JUNCTRA_BINARY, directory, std::to_string(count / cores)},
                                "/dev/null"));
    }
    for (pid_t child : children) {
      int status = 0;
      if (child > 0) waitpid(child, &status, 0);
    }
    const double at_once =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    alone.push_back(one.seconds);
    together.push_back(at_once);
    ratios.push_back(one.seconds / at_once * static_cast<double>(count / cores * cores) / count);
  }
  std::printf("\njunctra alone, %ld runs in turn against %u in turn at once, median of %d\n\n",
              count, cores, runs);
  std::printf("| in turn | %u at once | speed-up |\n|--:|--:|--:|\n", cores);
  std::printf("| %.0f ms | %.0f ms | %.2f |\n", Median(alone) * 1000, Median(together) * 1000,
              Median(ratios));
  ReportFigure("junctra alone, speed-up of " + std::to_string(cores) + " runs at once",
               Median(ratios), "x", 2);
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
    // Every part at once, each a junctra-compare of its own on one job.
    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> children;
    for (unsigned part = 1; part <= parts; ++part) {
      std::vector<std::string> part_arguments = {
          "--jobs", "1", "--shard", std::to_string(part) + "/" + std::to_string(parts)};
      for (const std::string& argument : SweepArguments(seeds)) part_arguments.push_back(argument);
      children.push_back(
          Launch(g_compare, part_arguments, kWork + "/part-" + std::to_string(part) + ".json"));
    }
    bool parts_ran = true;
    for (pid_t child : children) {
      int status = 0;
      parts_ran = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                  WEXITSTATUS(status) == 0 && parts_ran;
    }
    if (!parts_ran) return false;
    part_times.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    std::vector<std::string> merge = {"--merge", "--format", "csv"};
    for (unsigned part = 1; part <= parts; ++part) {
      const std::string path = kWork + "/part-" + std::to_string(part) + ".json";
      largest = std::max(largest, Read(path).size());
      merge.push_back(path);
    }
    if (Compare(merge, kWork + "/merged.csv").status != 0) return false;
    same = same && Read(kWork + "/merged.csv") == reference;
  }
  const double whole = Median(whole_times);
  const double sharded = Median(part_times);
  std::printf("\n%u parts on one job each, at once, against the whole on %u jobs\n\n", parts,
              parts);
  std::printf(
      "| whole | parts | parts / whole | largest part | merge same |\n|--:|--:|--:|--:|---|\n");
  std::printf("| %.0f ms | %.0f ms | %.2f | %zu bytes | %s |\n\n", whole * 1000, sharded * 1000,
              sharded / whole, largest, same ? "yes" : "NO");
  ReportTarget("junctra-compare, " + std::to_string(parts) + " parts at once against the whole",
               sharded / whole, "x", 2, Target{Target::kAtMost, 1.2});
  ReportFigure("junctra-compare, the largest partial result", static_cast<double>(largest) / 1024,
               "KiB", 1);
  ReportResult("junctra-compare's merged parts", same, "the whole command's CSV");
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  int seeds = 200;
  std::vector<int> day_seeds = {1000, 10000, 100000};
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  unsigned parts = cores;
  std::vector<std::string> only;
  long long_records = 10000000;
  std::vector<int> long_jobs = {1, 4};
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    if (option == "--seeds") seeds = std::max(1, std::atoi(argv[i + 1]));
    if (option == "--day-seeds") day_seeds = Numbers(argv[i + 1]);
    if (option == "--parts") parts = static_cast<unsigned>(std::max(1, std::atoi(argv[i + 1])));
    if (option == "--only") only.push_back(argv[i + 1]);
    if (option == "--long") long_records = std::atol(argv[i + 1]);
    if (option == "--long-jobs") long_jobs = Numbers(argv[i + 1]);
    if (option == "--compare") g_compare = argv[i + 1];
  }
  const auto wanted = [&](const std::string& table) {
    return only.empty() || std::find(only.begin(), only.end(), table) != only.end();
  };
  if (!MakeDirectories(kWork)) {
    std::fprintf(stderr, "junctra_compare_bench: cannot make %s\n", kWork.c_str());
    return 1;
  }
  std::string reference;
  bool same = true;
  // The parts are checked against the CSV of 1 job, which the jobs table writes.
  if (wanted("jobs") || wanted("parts")) same = JobsTable(runs, seeds, cores, &reference);
  if (wanted("in-turn")) {
    same = InTurnTable(std::max(runs, 5), seeds) && same;
    InTurnAtOnceTable(std::max(runs, 5), seeds, cores);
  }
  if (wanted("memory")) MemoryTable(day_seeds, cores);
  if (wanted("long")) LongRunTable(long_records, long_jobs);
  if (wanted("parts")) same = PartsTable(runs, seeds, parts, reference) && same;
  std::printf("\n%s\n", same ? "results the same for every job count and for the merged parts"
                             : "RESULTS DIFFER");
  return same ? 0 : 1;
}
