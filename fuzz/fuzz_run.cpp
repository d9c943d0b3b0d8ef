// A whole run on arbitrary bytes: the input is the configuration file, a line holding
// only "%%", and the scenario file (without that line, all of it is configuration and
// the scenario file is missing). Each input runs junctra's own main in a forked child,
// in the scratch folder, so that the process-wide state of a run (the clock, the event
// manager that reads the scenario once) starts afresh every time. The child is judged
// from outside by the rule of tests/guarded_run.h; a long legitimate run is stopped
// after 256 KiB of output and counts as completed.
//
// The coverage of each child comes back to libFuzzer as fuzz/child.h describes.
#include <sanitizer/lsan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "fuzz/child.h"
#include "fuzz/scratch.h"
#include "tests/guarded_run.h"

namespace {

void RunMainAndExit() {
  const int status = RunJunctraMain();
  std::cout.flush();
  // The check the real program makes at exit; a leak is reported on standard error,
  // where the parent sees it.
  __lsan_do_recoverable_leak_check();
  ExitWithCounters(status);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  PrepareChildren(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteRunFiles(data, size);
  const RunOutcome outcome = RunGuarded(ScratchDirectory(), RunMainAndExit, kChildLimits);
  MergeChildCounters();
  const std::string fault = JudgeOutcome(outcome);
  if (fault.empty()) return 0;
  std::fprintf(stderr, "junctra run fault: %s\nstandard output: %s\nstandard error: %s\n",
               fault.c_str(), Escaped(outcome.out, 2000).c_str(),
               Escaped(outcome.err, 4000).c_str());
  std::abort();
}
