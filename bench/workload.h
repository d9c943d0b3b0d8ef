#ifndef JUNCTRA_BENCH_WORKLOAD_H
#define JUNCTRA_BENCH_WORKLOAD_H

#include <cstdint>
#include <string>
#include <vector>

// The benchmark inputs: an intersection and a scenario, made from a seed alone, so that
// every machine and every run writes the same bytes and junctra's output on them can be
// compared by checksum across changes of the program.
struct Workload {
  enum Shape {
    kBusy,  // four approaches, each with left, through, right and walk streams
    kWide,  // numbered lanes; phase p turns lanes p and p + lanes/2 green
  };
  enum Timing {
    kSpread,  // in time order, 0 to 3 seconds apart, so some share a second
    kBurst,   // every event at second 0
    // As kSpread, with one name drawn for all the events of a second: no two events of
    // one second differ, so their order among each other shows in no output.
    kSpreadOneNameASecond,
  };

  std::string name;
  Shape shape;
  int streams;  // for kWide; kBusy has 16
  int phases;   // for kWide; kBusy has 8
  long events;
  Timing timing;
  // Every phase's minimum green when positive; otherwise drawn from 15 to 45 seconds.
  long long min_green;
  std::uint64_t seed;
};

// The workloads of the benchmark table, in the order it prints them.
const std::vector<Workload>& Workloads();
// The workload named `name`, or null.
const Workload* FindWorkload(const std::string& name);

// Writes "mainmapl.ixc" and, unless `with_scenario` is false, "scenario.txt" into the
// existing folder `dir`. Returns false when a file cannot be written.
bool WriteWorkload(const Workload& workload, const std::string& dir, bool with_scenario = true);

// The names of the streams of `workload`, in configuration order.
std::vector<std::string> StreamNames(const Workload& workload);

// The growth families: inputs whose cost once grew far faster than their size, each
// made at three sizes a factor of ten apart, so that the driver can show how time and
// memory grow with the input.
struct Family {
  std::string name;
  std::string what;         // the input, for the table's legend
  std::vector<long> sizes;  // three, each ten times the one before
  int status;               // junctra's exit status on it
};

// The growth families, in the order the table prints them.
const std::vector<Family>& Families();
const Family* FindFamily(const std::string& name);
// Writes "mainmapl.ixc" and "scenario.txt" of `family` at `size` into the existing
// folder `dir`. Returns false when a file cannot be written.
bool WriteFamily(const Family& family, long size, const std::string& dir);

#endif  // JUNCTRA_BENCH_WORKLOAD_H
