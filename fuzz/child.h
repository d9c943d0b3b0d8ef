#ifndef JUNCTRA_FUZZ_CHILD_H
#define JUNCTRA_FUZZ_CHILD_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/guarded_run.h"

// Whole runs in forked children, for the targets that run junctra's own main on each
// input. libFuzzer learns coverage from counters in this process's memory, which a child
// only changes in its own copy; the child therefore copies its counters into a shared
// mapping before it exits, and the parent merges them into its own after each child.

// A long legitimate run is stopped after 256 KiB of output and counts as completed; one
// that neither ends nor writes that much in 10 s is a hang.
extern const RunLimits kChildLimits;

// For LLVMFuzzerInitialize, before any child: appends -rss_limit_mb=0 to libFuzzer's
// flags (after the caller's, so it takes precedence), because libFuzzer's memory watch
// runs in a thread of its own, which a forked child lacks, and the child's leak check
// would then warn that it could not stop that thread. Maps the shared counters.
void PrepareChildren(int* argc, char*** argv);

// Writes one input as junctra's two files in the scratch folder: the bytes before a line
// holding only "%%" as mainmapl.ixc, the bytes after it as scenario.txt. Without that
// line, all of it is configuration and scenario.txt is missing. Returns the
// configuration.
std::string WriteRunFiles(const uint8_t* data, std::size_t size);

// junctra's own main (code/main.cpp, compiled under another name), as run without
// arguments; its exit status.
int RunJunctraMain();

// In a child: flushes standard output, hands the counters back and exits with `status`.
[[noreturn]] void ExitWithCounters(int status);

// In the parent, after a child has ended: takes in the counters it handed back.
void MergeChildCounters();

#endif  // JUNCTRA_FUZZ_CHILD_H
