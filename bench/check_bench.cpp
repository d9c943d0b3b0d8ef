// junctra_check_bench: junctra-check's time and peak memory against junctra's own run on
// the same files, and on growing numbers of scenario names, as ratios measured in one run.
//
//   junctra_check_bench [--runs N]
//
// Each figure is the median of N runs (default 5), the programs run in turn, standard
// output to /dev/null. Exit status 1 when a ratio misses its target.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/spawn.h"

namespace {

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Figures {
  double seconds;
  long peak_kib;
};

// The medians of `runs` runs of each program in `dir`, in turn.
std::vector<Figures> Measure(const std::vector<std::string>& programs, const std::string& dir,
                             int runs) {
  std::vector<std::vector<double>> seconds(programs.size());
  std::vector<std::vector<double>> peaks(programs.size());
  for (int i = 0; i < runs; ++i) {
    for (std::size_t p = 0; p < programs.size(); ++p) {
      const Run run = Spawn(programs[p], {}, dir, "/dev/null", "/dev/null");
      seconds[p].push_back(run.seconds);
      peaks[p].push_back(static_cast<double>(run.peak_kib));
    }
  }
  std::vector<Figures> figures;
  for (std::size_t p = 0; p < programs.size(); ++p) {
    figures.push_back({Median(seconds[p]), static_cast<long>(Median(peaks[p]))});
  }
  return figures;
}

std::string MakeFolder(const std::string& name) {
  const std::string dir = std::string(JUNCTRA_BENCH_WORK) + "/" + name;
  mkdir(JUNCTRA_BENCH_WORK, 0755);
  mkdir(dir.c_str(), 0755);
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

bool Report(const char* what, double ratio, double target) {
  const bool met = ratio <= target;
  std::printf("%-58s %6.2f  (target at most %.2f: %s)\n", what, ratio, target,
              met ? "met" : "MISSED");
  return met;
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
  const std::vector<Figures> both = Measure({junctra, check}, wide, runs);
  const long long wide_bytes = FileSize(wide + "/mainmapl.ixc") + FileSize(wide + "/scenario.txt");
  const char* names[] = {"junctra", "junctra-check"};
  for (int p = 0; p < 2; ++p) {
    std::printf("%-34s %12lld %9.3fs %9ld KiB %10s\n", "80,000 streams, 1 event", wide_bytes,
                both[p].seconds, both[p].peak_kib, names[p]);
  }
  std::vector<Figures> unknown;
  for (int count : {10000, 100000}) {
    const std::string dir = WriteUnknownNames("check-" + std::to_string(count) + "-names", count);
    unknown.push_back(Measure({check}, dir, runs).front());
    const long long bytes = FileSize(dir + "/mainmapl.ixc") + FileSize(dir + "/scenario.txt");
    std::printf("%-34s %12lld %9.3fs %9ld KiB %10s\n",
                (std::to_string(count) + " unknown names, 1,000 streams").c_str(), bytes,
                unknown.back().seconds, unknown.back().peak_kib, "junctra-check");
  }
  std::printf("\n");
  bool met =
      Report("80,000 streams: junctra-check over junctra", both[1].seconds / both[0].seconds, 1.5);
  // Every unknown name is a warning line, so ten times the names is ten times the output:
  // the time per name is what must stay.
  met = Report("unknown names: time per name with 10^5 over with 10^4",
               unknown[1].seconds / unknown[0].seconds / 10, 2.0) &&
        met;
  std::printf("%-58s %6.2f\n", "unknown names: time with 10^5 over time with 10^4",
              unknown[1].seconds / unknown[0].seconds);
  std::printf("%-58s %6.2f\n", "unknown names: peak RSS with 10^5 over 10^4",
              static_cast<double>(unknown[1].peak_kib) / static_cast<double>(unknown[0].peak_kib));
  return met ? 0 : 1;
}
