#ifndef JUNCTRA_FUZZ_COUNTERS_H
#define JUNCTRA_FUZZ_COUNTERS_H

#include <cstddef>
#include <cstdint>

// The coverage counters of every instrumented object of this executable, which libFuzzer
// reads after each input: one byte per covered edge.
uint8_t* CountersBegin();
std::size_t CounterCount();

#endif  // JUNCTRA_FUZZ_COUNTERS_H
