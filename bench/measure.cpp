/*
 * Runs commands through Spawn, reduces their times and peak memory to medians, and reports the
 * resulting figures. Start is the one way into Spawn here, and both timing loops call it run by
 * run, then pass their samples to Median. The Report functions format a figure, print it to
 * standard output and append the same text as a table row to the summary file. No state is kept
 * between these steps, so the caller carries the results from timing to reporting.
 */
#include "bench/measure.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

// Sorts its own copy, so the caller's samples keep their order. For 4, 1, 3, 2 the middle index is
// 2 and the result is (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

Run Start(const Command& command) {
  return Spawn(command.program, command.arguments, command.dir, command.in, command.out,
               command.errors);
}

Pairing TimePaired(const Command& a, const Command& b, int runs, int a_status, int b_status) {
  std::vector<double> a_times, b_times, ratios, a_peaks, b_peaks;
  Pairing pairing;
  pairing.ok = true;
  for (int run = 0; run < runs; ++run) {
    const Run first = Start(a);
    const Run second = Start(b);
    // A wrong status only clears ok: the pair still counts in the medians, so check ok before
    // using the figures.
    if (first.status != a_status || second.status != b_status) pairing.ok = false;
    a_times.push_back(first.seconds);
    b_times.push_back(second.seconds);
    // A pair whose second time is 0 would divide by zero, so it gives no ratio; with no ratios at
    // all the median is 0.
    if (second.seconds > 0) ratios.push_back(first.seconds / second.seconds);
    a_peaks.push_back(static_cast<double>(first.peak_kib));
    b_peaks.push_back(static_cast<double>(second.peak_kib));
  }
  pairing.a_seconds = Median(a_times);
  pairing.b_seconds = Median(b_times);
  pairing.ratio = Median(ratios);
  // The cast drops a half: peaks of 101 and 102 have the median 101.5 and give 101.
  pairing.a_peak_kib = static_cast<long>(Median(a_peaks));
  pairing.b_peak_kib = static_cast<long>(Median(b_peaks));
  return pairing;
}

Timing TimeRuns(const Command& command, int runs, int status) {
  std::vector<double> times, peaks;
  Timing timing;
  timing.ok = true;
  for (int run = 0; run < runs; ++run) {
    const Run one = Start(command);
    if (one.status != status) timing.ok = false;
    times.push_back(one.seconds);
    peaks.push_back(static_cast<double>(one.peak_kib));
  }
  timing.seconds = Median(times);
  timing.peak_kib = static_cast<long>(Median(peaks));
  return timing;
}

long CountLines(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return -1;
  long lines = 0;
  // Static to keep 64 KiB off the stack; calls share it, so they must not overlap.
  static char block[1 << 16];
  std::size_t count;
  while ((count = std::fread(block, 1, sizeof block, file)) > 0) {
    lines += std::count(block, block + count, '\n');
  }
  std::fclose(file);
  return lines;
}

bool MakeDirectories(const std::string& path) {
  // The search starts at 1 to skip a leading slash: "/a/b" makes "/a", then "/a/b". Parents come
  // first, as mkdir makes one level only.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (!prefix.empty() && mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

namespace {

std::string Shown(double value, const std::string& unit, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return unit.empty() ? text : std::string(text) + " " + unit;
}

// Adds one row to the summary file of `make bench`, when there is one.
void AddToSummary(const std::string& name, const std::string& value, const std::string& target,
                  const std::string& verdict) {
  const char* path = std::getenv("JUNCTRA_BENCH_SUMMARY");
  if (!path || !*path) return;
  // Append mode keeps the rows already written.
  std::FILE* summary = std::fopen(path, "a");
  if (!summary) {
    std::fprintf(stderr, "cannot add to the summary %s\n", path);
    return;
  }
  std::fprintf(summary, "| %s | %s | %s | %s |\n", name.c_str(), value.c_str(), target.c_str(),
               verdict.c_str());
  std::fclose(summary);
}

}  // namespace

bool ReportTarget(const std::string& name, double value, const std::string& unit, int decimals,
                  const Target& target) {
  // Compares the unrounded value: 1.004 against at most 1 is missed, though both show as 1.00 with
  // two decimals.
  const bool met = target.Met(value);
  const std::string shown = Shown(value, unit, decimals);
  const std::string bound = std::string(target.kind == Target::kAtMost ? "at most " : "at least ") +
                            Shown(target.bound, unit, decimals);
  std::printf("figure: %s %s (%s: %s)\n", name.c_str(), shown.c_str(), bound.c_str(),
              met ? "met" : "MISSED");
  AddToSummary(name, shown, bound, met ? "met" : "MISSED");
  return met;
}

void ReportFigure(const std::string& name, double value, const std::string& unit, int decimals) {
  const std::string shown = Shown(value, unit, decimals);
  std::printf("figure: %s %s\n", name.c_str(), shown.c_str());
  AddToSummary(name, shown, "-", "-");
}

// Returns nothing, so the caller must turn a wrong result into its exit status.
void ReportResult(const std::string& name, bool right, const std::string& expected) {
  std::printf("result: %s %s (%s)\n", name.c_str(), right ? "right" : "WRONG", expected.c_str());
  AddToSummary(name, right ? "right" : "WRONG", expected, right ? "met" : "WRONG");
}
