// junctra_micro: Google Benchmark timings of the operations a run repeats most: String
// copy, comparison and line read; one replay step of the event manager (a detection
// drawn and told to its detector), from records in order and from the heap; and the
// choice of the next phase on the wide intersection of the benchmark (1,000 streams,
// 1,000 phases).
//
// The inputs are written into a fresh temporary folder, which becomes the working
// directory: the event manager reads "scenario.txt" from there when the first detector
// registers. junctra's own drawing goes to a discarding sink while a benchmark runs.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "bench/workload.h"
#include "code/detreq.h"
#include "code/dispdevc.h"
#include "code/events.h"
#include "code/events_c.h"
#include "code/ixconfig.h"
#include "code/phase.h"
#include "code/phaseq.h"
#include "code/rfstring.h"
#include "code/siglist.h"
#include "code/traffic.h"
#include "code/trafflst.h"

namespace {

// Enough scenario events for every iteration of the replay benchmark: one a second.
const long kReplayEvents = 2000000;

// Points the console devices at a sink that takes everything and keeps nothing, for as
// long as it lives, in blocks, as junctra writes to a file or /dev/null.
class Silence {
 public:
  Silence()
      : f_saved(CharacterDisplayDevice::Redirect(
            OutputSink(&Discard, nullptr, OutputSink::kInBlocks))) {}
  ~Silence() { CharacterDisplayDevice::Redirect(f_saved); }

 private:
  static bool Discard(void* /*context*/, const char* /*text*/, std::size_t /*length*/) {
    return true;
  }
  OutputSink f_saved;
};

// One loaded intersection: its streams and phases, without the main loop around them.
struct Loaded {
  IntersectionConfiguration* configuration = nullptr;
  TrafficStreamList* streams = nullptr;
  PhaseQueue* phases = nullptr;
};

Loaded Load(const std::string& path) {
  Loaded loaded;
  loaded.configuration = new IntersectionConfiguration(String(path.c_str()));
  loaded.streams = loaded.configuration->CreateTrafficStreamList(nullptr);
  loaded.phases = loaded.configuration->CreatePhaseQueue(nullptr);
  return loaded;
}

Loaded theBusy;
Loaded theWide;

void BM_StringCopy(benchmark::State& state) {
  const String name("North Through");
  for (auto _ : state) {
    String copy(name);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_StringCopy);

void BM_StringCompare(benchmark::State& state) {
  // Distinct representations with a common prefix, as the detector map compares them.
  const String left("North Through");
  const String right("North Right");
  for (auto _ : state) {
    benchmark::DoNotOptimize(left < right);
    benchmark::DoNotOptimize(left == right);
  }
}
BENCHMARK(BM_StringCompare);

void BM_StringLineRead(benchmark::State& state) {
  std::string text;
  const std::vector<std::string> names = StreamNames(*FindWorkload("busy day"));
  const int kLines = 1000;
  for (int line = 0; line < kLines; ++line) text += names[line % names.size()] + "\n";
  String name;
  for (auto _ : state) {
    std::istringstream in(text);
    while (in >> name) benchmark::DoNotOptimize(name);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_StringLineRead);

// One second of replay with one event due: the line is drawn, the event popped and its
// detector told, which marks a stream held at red.
void BM_ReplayStep(benchmark::State& state) {
  auto* events = static_cast<EventManagerCLI*>(EventManager::GetRealManager());
  static long long second = 0;
  Silence silence;
  for (auto _ : state) {
    events->FindEventsBetween(second, second + 1);
    ++second;
  }
}
BENCHMARK(BM_ReplayStep)->Iterations(kReplayEvents);

// The same step from a queue that has to be a heap: every second holds two events of
// different names, whose order is the heap's. This manager is the benchmark's own, so no
// detector hears its events: the step is the pop and the line.
void BM_ReplayStepFromTheHeap(benchmark::State& state) {
  static EventManagerCLI events(String("tied.txt"));
  static long long second = 0;
  Silence silence;
  for (auto _ : state) {
    events.FindEventsBetween(second, second + 1);
    ++second;
  }
}
BENCHMARK(BM_ReplayStepFromTheHeap)->Iterations(kReplayEvents);

// A phase with no waiting demand walks every stream.
void BM_NeedsServiceWide(benchmark::State& state) {
  Phase* phase = *theWide.phases->Begin();
  for (auto _ : state) benchmark::DoNotOptimize(phase->NeedsService());
}
BENCHMARK(BM_NeedsServiceWide);

// From the first phase. Argument 0: no demand anywhere, so every other phase is asked.
// Argument 1: a vehicle waits on lane 500 only, which phase 500 serves, so the search
// stops half way round.
void BM_GetNextActivePhaseWide(benchmark::State& state) {
  TrafficStreamListIterator lane = theWide.streams->Begin();
  for (int i = 0; i < 499; ++i) ++lane;
  Silence silence;
  if (state.range(0)) lane->Receive(DetectorRequest());
  const PhaseIterator current = theWide.phases->Begin();
  for (auto _ : state) benchmark::DoNotOptimize(theWide.phases->GetNextActivePhase(current));
  // Green ends the lane's demand; red puts it back as it was.
  lane->Activate(SignalFace::sf_green);
  lane->Activate(SignalFace::sf_red);
}
BENCHMARK(BM_GetNextActivePhaseWide)->Arg(0)->Arg(1);

// kReplayEvents events, `per_second` of them in each second from second 1 on, the names
// of busy day in turn.
bool WriteReplayScenario(const std::string& path, long per_second) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return false;
  const std::vector<std::string> names = StreamNames(*FindWorkload("busy day"));
  for (long event = 0; event < kReplayEvents; ++event) {
    std::fprintf(file, "%ld %s\n", event / per_second + 1, names[event % names.size()].c_str());
  }
  return std::fclose(file) == 0;
}

// Writes the inputs into a new temporary folder `dir` and makes it the working directory.
bool Prepare(char* dir) {
  if (!mkdtemp(dir) || chdir(dir) != 0) return false;
  if (mkdir("busy", 0755) != 0 || mkdir("wide", 0755) != 0) return false;
  if (!WriteWorkload(*FindWorkload("busy day"), "busy", false)) return false;
  if (!WriteWorkload(*FindWorkload("wide"), "wide", false)) return false;
  if (!WriteReplayScenario("scenario.txt", 1) || !WriteReplayScenario("tied.txt", 2)) {
    return false;
  }
  theBusy = Load("busy/mainmapl.ixc");
  theWide = Load("wide/mainmapl.ixc");
  return theBusy.phases && theWide.phases;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  char dir[] = "/tmp/junctra-micro-XXXXXX";
  const bool prepared = Prepare(dir);
  if (prepared) benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(dir);
  if (!prepared) std::fprintf(stderr, "junctra_micro: cannot prepare the inputs in %s\n", dir);
  return prepared ? 0 : 1;
}
