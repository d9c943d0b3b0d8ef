#ifndef JUNCTRA_BENCH_MEASURE_H
#define JUNCTRA_BENCH_MEASURE_H

#include <string>
#include <vector>

#include "bench/spawn.h"

// How every bench program turns runs into figures: medians, paired ratios, and the figures
// it reports, each with its target when it has one. A figure that misses its target is
// reported as missed and never fails the program: on a shared machine a ratio moves with
// the load. Only a wrong result fails a bench program (an output that differs from its
// checksum, a run that fails), with exit status 1.

// The median of `values`: the middle one, or the mean of the two middle ones for an even
// count; 0 for none.
double Median(std::vector<double> values);

// One program to run, as Spawn takes it.
struct Command {
  std::string program;
  std::vector<std::string> arguments;
  std::string dir;
  std::string in = "/dev/null";
  std::string out = "/dev/null";
  std::string errors = "/dev/null";
};

Run Start(const Command& command);

// Two commands timed in turn, A then B, `runs` times: the medians of each, and the median
// of the per-pair ratios A / B, which holds when the machine's speed drifts between
// pairs, as the ratio of the two medians does not.
struct Pairing {
  double a_seconds = 0;
  double b_seconds = 0;
  double ratio = 0;  // the median of a / b over the pairs
  long a_peak_kib = 0;
  long b_peak_kib = 0;
  // Whether every run ended with the status its command expects.
  bool ok = false;
};

Pairing TimePaired(const Command& a, const Command& b, int runs, int a_status = 0,
                   int b_status = 0);

// The medians of `runs` runs of one command; ok when each ended with `status`.
struct Timing {
  double seconds = 0;
  long peak_kib = 0;
  bool ok = false;
};

Timing TimeRuns(const Command& command, int runs, int status = 0);

// The number of line ends in the file at `path`; -1 when it cannot be read.
long CountLines(const std::string& path);

// Makes the folder `path` and those above it that are missing; false when it cannot.
bool MakeDirectories(const std::string& path);

// A figure with its target: "at most" or "at least" `bound`.
struct Target {
  enum Kind { kAtMost, kAtLeast } kind;
  double bound;
  bool Met(double value) const { return kind == kAtMost ? value <= bound : value >= bound; }
};

// Prints the figure on one line of standard output ("figure: NAME VALUE (at most BOUND:
// met)") and adds it to the summary that `make bench` prints at the end: the file named
// by the environment variable JUNCTRA_BENCH_SUMMARY, one row per figure, when it is set.
// `unit` follows the value ("ms", "x"); `decimals` is how the value and the bound are
// shown. Returns whether the target was met.
bool ReportTarget(const std::string& name, double value, const std::string& unit, int decimals,
                  const Target& target);
// The same for a figure without a target.
void ReportFigure(const std::string& name, double value, const std::string& unit, int decimals);
// The same for a result that is right or wrong, such as an output against its checksum:
// the one kind of figure whose failure fails the program.
void ReportResult(const std::string& name, bool right, const std::string& expected);

#endif  // JUNCTRA_BENCH_MEASURE_H
