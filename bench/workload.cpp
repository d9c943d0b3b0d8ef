#include "bench/workload.h"

#include <cstdio>
#include <memory>

namespace {

// splitmix64: a fixed sequence for a seed on every platform, unlike the distributions of
// <random>, whose results the standard leaves to the library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : f_state(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (f_state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // A whole number from `low` to `high`, both included.
  long long Between(long long low, long long high) {
    return low + static_cast<long long>(Next() % static_cast<std::uint64_t>(high - low + 1));
  }

 private:
  std::uint64_t f_state;
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

const char* const kApproaches[] = {"North", "South", "East", "West"};
const char* const kMovements[] = {"Left", "Through", "Right", "Walk"};

int StreamCount(const Workload& workload) {
  return workload.shape == Workload::kBusy ? 16 : workload.streams;
}

int PhaseCount(const Workload& workload) {
  return workload.shape == Workload::kBusy ? 8 : workload.phases;
}

// Busy: stream 8 * axis + 2 * movement + side, axis 0 north-south and 1 east-west, so
// phase p (axis p / 4, movement p % 4) turns streams 2p and 2p + 1 green.
std::string BusyStreamName(int stream) {
  const int axis = stream / 8;
  const int movement = stream % 8 / 2;
  const int side = stream % 2;
  return std::string(kApproaches[2 * axis + side]) + " " + kMovements[movement];
}

std::string BusyPhaseName(int phase) {
  return std::string(phase / 4 == 0 ? "North-South " : "East-West ") + kMovements[phase % 4];
}

// The signal line of `stream` in `phase`.
const char* Signal(const Workload& workload, int phase, int stream) {
  if (workload.shape == Workload::kWide) {
    const int half = workload.streams / 2;
    return stream == phase % workload.streams || stream == (phase + half) % workload.streams
               ? "green"
               : "red";
  }
  if (stream / 2 == phase) return "Green";
  // While a walk phase runs, the right turns of its axis may go on flashing red.
  const bool walk_phase = phase % 4 == 3;
  const bool right_of_axis = stream / 8 == phase / 4 && stream % 8 / 2 == 2;
  if (walk_phase && right_of_axis) return "Flashing Red";
  return "red";
}

bool WriteConfiguration(const Workload& workload, Random& random, const std::string& path) {
  File file(std::fopen(path.c_str(), "w"));
  if (!file) return false;
  const std::vector<std::string> names = StreamNames(workload);
  std::fprintf(file.get(), "%zu\n", names.size());
  for (const std::string& name : names) std::fprintf(file.get(), "%s\n", name.c_str());
  const int phases = PhaseCount(workload);
  std::fprintf(file.get(), "%d\n", phases);
  for (int phase = 0; phase < phases; ++phase) {
    if (workload.shape == Workload::kBusy) {
      std::fprintf(file.get(), "%s\n", BusyPhaseName(phase).c_str());
    } else {
      std::fprintf(file.get(), "Wide Phase %d\n", phase + 1);
    }
    if (phase == 0) std::fprintf(file.get(), "initial\n");
    const long long drawn_green = random.Between(15, 45);
    const long long amber = random.Between(3, 6);
    const long long green = workload.min_green > 0 ? workload.min_green : drawn_green;
    std::fprintf(file.get(), "%lld %lld\n", green, amber);
    for (std::size_t stream = 0; stream < names.size(); ++stream) {
      std::fprintf(file.get(), "%s\n", Signal(workload, phase, static_cast<int>(stream)));
    }
  }
  return std::fflush(file.get()) == 0;
}

bool WriteScenario(const Workload& workload, Random& random, const std::string& path) {
  File file(std::fopen(path.c_str(), "w"));
  if (!file) return false;
  const std::vector<std::string> names = StreamNames(workload);
  const long long last = static_cast<long long>(names.size()) - 1;
  long long time = 0;
  long long name = 0;
  for (long event = 0; event < workload.events; ++event) {
    const long long step = workload.timing == Workload::kBurst ? 0 : random.Between(0, 3);
    time += step;
    if (workload.timing != Workload::kSpreadOneNameASecond || event == 0 || step != 0) {
      name = random.Between(0, last);
    }
    std::fprintf(file.get(), "%lld %s\n", time, names[name].c_str());
  }
  return std::fflush(file.get()) == 0;
}

}  // namespace

const std::vector<Workload>& Workloads() {
  static const std::vector<Workload> workloads = {
      {"busy day 10^4", Workload::kBusy, 0, 0, 10000, Workload::kSpread, 0, 1},
      {"busy day 10^5", Workload::kBusy, 0, 0, 100000, Workload::kSpread, 0, 1},
      {"busy day", Workload::kBusy, 0, 0, 1000000, Workload::kSpread, 0, 1},
      {"busy day, one name a second", Workload::kBusy, 0, 0, 1000000,
       Workload::kSpreadOneNameASecond, 0, 1},
      {"burst", Workload::kBusy, 0, 0, 1000000, Workload::kBurst, 0, 2},
      {"long plan", Workload::kBusy, 0, 0, 100, Workload::kSpread, 2000000000, 3},
      {"long plan 30 s", Workload::kBusy, 0, 0, 100, Workload::kSpread, 30, 3},
      {"wide", Workload::kWide, 1000, 1000, 10000, Workload::kSpread, 0, 4},
  };
  return workloads;
}

const Workload* FindWorkload(const std::string& name) {
  for (const Workload& workload : Workloads()) {
    if (workload.name == name) return &workload;
  }
  return nullptr;
}

std::vector<std::string> StreamNames(const Workload& workload) {
  std::vector<std::string> names;
  const int streams = StreamCount(workload);
  for (int stream = 0; stream < streams; ++stream) {
    names.push_back(workload.shape == Workload::kBusy ? BusyStreamName(stream)
                                                      : "Lane " + std::to_string(stream + 1));
  }
  return names;
}

bool WriteWorkload(const Workload& workload, const std::string& dir, bool with_scenario) {
  // The plan is drawn first, so that workloads of one seed share it whatever their size.
  Random random(workload.seed);
  if (!WriteConfiguration(workload, random, dir + "/mainmapl.ixc")) return false;
  if (!with_scenario) return true;
  return WriteScenario(workload, random, dir + "/scenario.txt");
}

namespace {

// The family's configuration and scenario at `size`, in the two files.
void WriteFamilyFiles(const std::string& name, long size, std::FILE* plan, std::FILE* scenario) {
  if (name == "stuck run") {
    // One phase whose times are zero over `size` streams, and an event that never fires.
    std::fprintf(plan, "%ld\n", size);
    for (long i = 0; i < size; ++i) std::fputs("a\n", plan);
    std::fputs("1\np\n0 0\n", plan);
    for (long i = 0; i < size; ++i) std::fputs("green\n", plan);
    std::fputs("5 a\n", scenario);
  } else if (name == "many phases") {
    // `size` phases over no streams; the one event keeps the run going round them.
    std::fprintf(plan, "0\n%ld\n", size);
    for (long i = 0; i < size; ++i) std::fputs("p\n1 0\n", plan);
    std::fprintf(scenario, "%ld x\n", size - 2);
  } else if (name == "one name") {
    // `size` streams of one name that no phase serves, and `size` events of that name.
    std::fprintf(plan, "%ld\n", size);
    for (long i = 0; i < size; ++i) std::fputs("a\n", plan);
    std::fprintf(plan, "1\np\n%ld 0\n", size);
    for (long i = 0; i < size; ++i) std::fputs("r\n", plan);
    for (long i = 0; i < size; ++i) std::fputs("0 a\n", scenario);
  } else if (name == "streams") {
    // `size` one-letter streams and nothing else: the loader gives up at the missing
    // phase section, after building every stream.
    std::fprintf(plan, "%ld\n", size);
    for (long i = 0; i < size; ++i) std::fputs("a\n", plan);
  }
}

}  // namespace

const std::vector<Family>& Families() {
  static const std::vector<Family> families = {
      {"stuck run",
       "N streams, one phase of times 0 0, one event that never fires",
       {1000, 10000, 100000},
       3},
      {"many phases",
       "N phases of times 1 0 and no streams, one event at N - 2",
       {1000, 10000, 100000},
       0},
      {"one name",
       "N streams named a that no phase serves, N events 0 a",
       {1000, 10000, 100000},
       0},
      {"streams", "N one-letter streams, no phase section", {50000, 500000, 5000000}, 3},
  };
  return families;
}

const Family* FindFamily(const std::string& name) {
  for (const Family& family : Families()) {
    if (family.name == name) return &family;
  }
  return nullptr;
}

bool WriteFamily(const Family& family, long size, const std::string& dir) {
  File plan(std::fopen((dir + "/mainmapl.ixc").c_str(), "w"));
  File scenario(std::fopen((dir + "/scenario.txt").c_str(), "w"));
  if (!plan || !scenario) return false;
  WriteFamilyFiles(family.name, size, plan.get(), scenario.get());
  return std::fflush(plan.get()) == 0 && std::fflush(scenario.get()) == 0;
}
