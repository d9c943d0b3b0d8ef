#include "fuzz/counters.h"

// The linker's bounds of the counters' section. This file is built without coverage:
// the compiler declares the same names for its own counters in every instrumented file,
// and renames its own when a file declares them as well.
extern "C" uint8_t __start___sancov_cntrs[];
extern "C" uint8_t __stop___sancov_cntrs[];

uint8_t* CountersBegin() { return __start___sancov_cntrs; }

std::size_t CounterCount() {
  return static_cast<std::size_t>(__stop___sancov_cntrs - __start___sancov_cntrs);
}
