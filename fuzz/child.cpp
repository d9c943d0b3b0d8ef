/*
 * Supports running the program in child processes for fuzzing: input bytes become the run's files,
 * and coverage counters travel back through shared memory. PrepareChildren must come first,
 * because it creates the mapping that ExitWithCounters fills and MergeChildCounters folds into the
 * caller's counters.
 */
#include "fuzz/child.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "fuzz/counters.h"
#include "fuzz/scratch.h"

// code/main.cpp, compiled under this name for the fuzz targets.
int JunctraMain(int argc, char* argv[]);

namespace {

const char kSeparator[] = "\n%%\n";

// The child's counters at its end; all zero while no child has finished.
uint8_t* child_counters = nullptr;

}  // namespace

const RunLimits kChildLimits = {256 * 1024, 10};

void PrepareChildren(int* argc, char*** argv) {
  // Static, because argv points into this storage after the function returns.
  static std::vector<char*> arguments;
  arguments.assign(*argv, *argv + *argc);
  static char no_memory_watch[] = "-rss_limit_mb=0";
  arguments.push_back(no_memory_watch);
  arguments.push_back(nullptr);
  *argc = static_cast<int>(arguments.size()) - 1;
  *argv = arguments.data();

  // The mapping is shared so that a child's writes reach its parent; the minimum of one byte is
  // there because mmap rejects a length of zero.
  void* shared = mmap(nullptr, std::max<std::size_t>(CounterCount(), 1), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) std::abort();
  child_counters = static_cast<uint8_t*>(shared);
}

std::string WriteRunFiles(const uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find(kSeparator);
  const std::string configuration = input.substr(0, split);
  WriteScratchFile("mainmapl.ixc", reinterpret_cast<const uint8_t*>(configuration.data()),
                   configuration.size());
  const std::string scenario_path = ScratchDirectory() + "/scenario.txt";
  // Removes the previous run's scenario, so an input without a separator runs with none.
  std::remove(scenario_path.c_str());
  if (split != std::string::npos) {
    // sizeof counts the terminating null, so 5 - 1 = 4 characters are skipped. Later separators
    // stay in the scenario.
    const std::string scenario = input.substr(split + sizeof kSeparator - 1);
    WriteScratchFile("scenario.txt", reinterpret_cast<const uint8_t*>(scenario.data()),
                     scenario.size());
  }
  return configuration;
}

int RunJunctraMain() {
  char program[] = "junctra";
  char* arguments[] = {program, nullptr};
  return JunctraMain(1, arguments);
}

void ExitWithCounters(int status) {
  // _exit does not flush streams, so buffered output would be lost without this.
  std::cout.flush();
  std::copy(CountersBegin(), CountersBegin() + CounterCount(), child_counters);
  _exit(status);
}

void MergeChildCounters() {
  uint8_t* counters = CountersBegin();
  for (std::size_t i = 0; i < CounterCount(); ++i) {
    // Takes the larger value, so 3 here and 7 in the child give 7.
    counters[i] = std::max(counters[i], child_counters[i]);
  }
  // Zeroed so that a child ending before ExitWithCounters does not pass on its predecessor's
  // counts.
  std::fill(child_counters, child_counters + CounterCount(), 0);
}
