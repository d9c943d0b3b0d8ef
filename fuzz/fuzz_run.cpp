// A whole run on arbitrary bytes: the input is the configuration file, a line holding
// only "%%", and the scenario file (without that line, all of it is configuration and
// the scenario file is missing). Each input runs junctra's own main in a forked child,
// in the scratch folder, so that the process-wide state of a run (the clock, the event
// manager that reads the scenario once) starts afresh every time. The child is judged
// from outside by the rule of tests/guarded_run.h; a long legitimate run is stopped
// after 256 KiB of output and counts as completed.
//
// libFuzzer learns coverage from counters in this process's memory, which a child only
// changes in its own copy. The child therefore copies its counters into a shared mapping
// before it exits, and the parent merges them into its own.
#include <sanitizer/lsan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "fuzz/counters.h"
#include "fuzz/scratch.h"
#include "tests/guarded_run.h"

// code/main.cpp, compiled under this name for the fuzz target.
int JunctraMain(int argc, char* argv[]);

namespace {

const char kSeparator[] = "\n%%\n";
const RunLimits kLimits = {256 * 1024, 10};

// The child's counters at its end; all zero while no child has finished.
uint8_t* child_counters = nullptr;

void RunMainAndExit() {
  char program[] = "junctra";
  char* arguments[] = {program, nullptr};
  const int status = JunctraMain(1, arguments);
  std::cout.flush();
  // The check the real program makes at exit; a leak is reported on standard error,
  // where the parent sees it.
  __lsan_do_recoverable_leak_check();
  std::copy(CountersBegin(), CountersBegin() + CounterCount(), child_counters);
  _exit(status);
}

void MergeChildCounters() {
  uint8_t* counters = CountersBegin();
  for (std::size_t i = 0; i < CounterCount(); ++i) {
    counters[i] = std::max(counters[i], child_counters[i]);
  }
  std::fill(child_counters, child_counters + CounterCount(), 0);
}

}  // namespace

// libFuzzer's memory watch runs in a thread of its own, which a forked child lacks; the
// child's leak check would then warn that it could not stop that thread. The flag is
// appended after the caller's, so it takes precedence.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> arguments;
  arguments.assign(*argv, *argv + *argc);
  static char no_memory_watch[] = "-rss_limit_mb=0";
  arguments.push_back(no_memory_watch);
  arguments.push_back(nullptr);
  *argc = static_cast<int>(arguments.size()) - 1;
  *argv = arguments.data();

  void* shared = mmap(nullptr, std::max<std::size_t>(CounterCount(), 1), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) std::abort();
  child_counters = static_cast<uint8_t*>(shared);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find(kSeparator);
  const std::string configuration = input.substr(0, split);
  WriteScratchFile("mainmapl.ixc", reinterpret_cast<const uint8_t*>(configuration.data()),
                   configuration.size());
  const std::string scenario_path = ScratchDirectory() + "/scenario.txt";
  std::remove(scenario_path.c_str());
  if (split != std::string::npos) {
    const std::string scenario = input.substr(split + sizeof kSeparator - 1);
    WriteScratchFile("scenario.txt", reinterpret_cast<const uint8_t*>(scenario.data()),
                     scenario.size());
  }

  const RunOutcome outcome = RunGuarded(ScratchDirectory(), RunMainAndExit, kLimits);
  MergeChildCounters();
  const std::string fault = JudgeOutcome(outcome);
  if (fault.empty()) return 0;
  std::fprintf(stderr, "junctra run fault: %s\nstandard output: %s\nstandard error: %s\n",
               fault.c_str(), Escaped(outcome.out, 2000).c_str(),
               Escaped(outcome.err, 4000).c_str());
  std::abort();
}
