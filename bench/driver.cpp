// junctra_bench: runs junctra on every benchmark workload and prints one table.
//
//   junctra_bench [--runs N] [--only WORKLOAD]... [--junctra PATH] [--record]
//
// For each workload it writes the inputs (bench/workload.h), captures junctra's output
// once and checks its checksum against bench/checksums.txt, so that a change that alters
// one byte of the output shows up here. Then, N times in turn, it runs junctra and `cat`
// of the captured output, with standard output to a file and to /dev/null, and reports
// medians: wall time, events and output lines per second, peak resident memory, the
// memory per scenario event beyond a run of the same plan without a scenario, and
// junctra's time over cat's, the median of the pairs' ratios.
//
// Then it runs the growth families (bench/workload.h) at their three sizes and prints, for
// each tenfold step, how time, memory and output grew beside n log n. Last it times
// junctra's start-up on the bundled example against /bin/true, paired the same way, and
// reports every figure that has a target (bench/measure.h).
//
// --only measures the named workloads and families alone ("start-up" names the start-up
// figure); --junctra measures another build of the program (another commit, say) against
// the same checksums. --record rewrites bench/checksums.txt from this build; use it only
// when the workloads themselves change, with a program whose output is known to be right.
//
// Exit status 1 when junctra's output differs from its checksum or a run ends with
// another status than the workload's; a figure that misses its target does not fail.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/measure.h"
#include "bench/spawn.h"
#include "bench/workload.h"

namespace {

// The fewest events for which the memory per event is worth printing.
const double kLeastEventsPerByte = 10000;

// The targets: junctra's time over cat's on the same bytes, and over /bin/true's at
// start-up.
const Target kBusyDayToFile{Target::kAtMost, 2.0};
const Target kBusyDayToNull{Target::kAtMost, 4.0};
const Target kStartupTarget{Target::kAtMost, 1.3};

struct Output {
  std::uint64_t checksum;  // FNV-1a, 64 bits
  long lines;
};

// The program's result on one workload: medians over the runs.
struct Row {
  const Workload* workload;
  Output output;
  std::string check;  // "ok", "CHANGED" or "unrecorded"
  double seconds_file;
  double seconds_null;
  double cat_ratio_file;
  double cat_ratio_null;
  long peak_kib;
  long baseline_kib;
};

// `program` with `arguments` in `dir`, standard input from /dev/null, standard output to
// `out` and standard error to /dev/null: the growth families include runs that end with a
// message, which is not news here.
Command Quiet(const std::string& program, const std::vector<std::string>& arguments,
              const std::string& dir, const std::string& out) {
  return Command{program, arguments, dir, "/dev/null", out, "/dev/null"};
}

Output ReadOutput(const std::string& path) {
  Output output{14695981039346656037ULL, 0};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return output;
  unsigned char block[1 << 16];
  std::size_t count;
  while ((count = std::fread(block, 1, sizeof block, file)) > 0) {
    for (std::size_t i = 0; i < count; ++i) {
      output.checksum = (output.checksum ^ block[i]) * 1099511628211ULL;
      if (block[i] == '\n') ++output.lines;
    }
  }
  std::fclose(file);
  return output;
}

// A folder name for a workload: its name with every character but letters and digits as
// a dash.
std::string Slug(const std::string& name) {
  std::string slug = name;
  for (char& c : slug) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
  }
  return slug;
}

// bench/checksums.txt: one line per workload, "CHECKSUM LINES NAME", the checksum in hex.
std::map<std::string, Output> ReadChecksums(const std::string& path) {
  std::map<std::string, Output> recorded;
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return recorded;
  char line[256];
  while (std::fgets(line, sizeof line, file)) {
    unsigned long long checksum = 0;
    long lines = 0;
    int name_at = 0;
    if (line[0] == '#' || std::sscanf(line, "%llx %ld %n", &checksum, &lines, &name_at) < 2) {
      continue;
    }
    std::string name = line + name_at;
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    recorded[name] = Output{checksum, lines};
  }
  std::fclose(file);
  return recorded;
}

bool WriteChecksums(const std::string& path, const std::vector<Row>& rows) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return false;
  std::fprintf(file,
               "# junctra's output on each benchmark workload: FNV-1a 64 checksum, lines, name.\n"
               "# junctra_bench checks every run against these; see bench/README.md.\n");
  for (const Row& row : rows) {
    std::fprintf(file, "%016llx %ld %s\n", static_cast<unsigned long long>(row.output.checksum),
                 row.output.lines, row.workload->name.c_str());
  }
  return std::fclose(file) == 0;
}

struct Options {
  int runs = 5;
  std::vector<std::string> only;  // empty: every workload
  std::string junctra = JUNCTRA_BINARY;
  bool record = false;
};

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--record") {
      options->record = true;
    } else if (option == "--runs" && i + 1 < argc) {
      options->runs = std::max(1, std::atoi(argv[++i]));
    } else if (option == "--only" && i + 1 < argc) {
      options->only.push_back(argv[++i]);
    } else if (option == "--junctra" && i + 1 < argc) {
      options->junctra = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

// Measures one workload; returns false when junctra failed on it.
bool Measure(const Workload& workload, const Options& options,
             const std::map<std::string, Output>& recorded, Row* row) {
  const std::string dir = std::string(JUNCTRA_BENCH_WORK) + "/" + Slug(workload.name);
  const std::string empty = dir + "/no-scenario";
  const std::string capture = dir + "/capture.out";
  if (!MakeDirectories(empty) || !WriteWorkload(workload, dir) ||
      !WriteWorkload(workload, empty, false)) {
    std::fprintf(stderr, "junctra_bench: cannot write the inputs of %s in %s\n",
                 workload.name.c_str(), dir.c_str());
    return false;
  }
  const std::string& junctra = options.junctra;
  const Timing baseline = TimeRuns(Quiet(junctra, {}, empty, "/dev/null"), 3);

  const Run first = Start(Quiet(junctra, {}, dir, capture));
  if (first.status != 0) {
    std::fprintf(stderr, "junctra_bench: junctra ended with status %d on %s\n", first.status,
                 workload.name.c_str());
    return false;
  }
  row->workload = &workload;
  row->output = ReadOutput(capture);
  const auto expected = recorded.find(workload.name);
  if (expected == recorded.end()) {
    row->check = "unrecorded";
  } else if (expected->second.checksum == row->output.checksum &&
             expected->second.lines == row->output.lines) {
    row->check = "ok";
  } else {
    row->check = "CHANGED";
  }

  // cat writes the very bytes junctra writes, to the same kind of sink: the least that
  // putting them there costs.
  const std::string sink = dir + "/run.out";
  const Pairing to_file = TimePaired(Quiet(junctra, {}, dir, sink),
                                     Quiet("/bin/cat", {capture}, dir, sink), options.runs);
  const Pairing to_null = TimePaired(Quiet(junctra, {}, dir, "/dev/null"),
                                     Quiet("/bin/cat", {capture}, dir, "/dev/null"), options.runs);
  std::remove(sink.c_str());
  // A capture that differs from the recorded checksum stays for a look.
  if (row->check == "ok") std::remove(capture.c_str());
  if (!to_file.ok || !to_null.ok) {
    std::fprintf(stderr, "junctra_bench: a run of junctra or cat failed on %s\n",
                 workload.name.c_str());
    return false;
  }
  row->seconds_file = to_file.a_seconds;
  row->seconds_null = to_null.a_seconds;
  row->cat_ratio_file = to_file.ratio;
  row->cat_ratio_null = to_null.ratio;
  row->peak_kib = std::max(to_file.a_peak_kib, to_null.a_peak_kib);
  row->baseline_kib = baseline.peak_kib;
  return true;
}

// 1234567 as "1.23 M" and the like, to keep the columns narrow.
std::string Scaled(double value) {
  char text[32];
  if (value >= 1e9) {
    std::snprintf(text, sizeof text, "%.2f G", value / 1e9);
  } else if (value >= 1e6) {
    std::snprintf(text, sizeof text, "%.2f M", value / 1e6);
  } else if (value >= 1e3) {
    std::snprintf(text, sizeof text, "%.1f k", value / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.0f", value);
  }
  return text;
}

void PrintTable(const std::vector<Row>& rows, const Options& options) {
  char date[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
  std::printf("junctra benchmark, %s, %u cores, median of %d runs\n", date,
              std::thread::hardware_concurrency(), options.runs);
  if (options.junctra != JUNCTRA_BINARY) std::printf("junctra: %s\n", options.junctra.c_str());
  std::printf("\n");
  std::printf(
      "| workload | events | lines | wall, file | wall, null | events/s | lines/s | peak RSS "
      "| B/event | x cat, file | x cat, null | output |\n"
      "|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|---|\n");
  for (const Row& row : rows) {
    const double events = static_cast<double>(row.workload->events);
    // Resident memory comes in pages and varies by some 100 KiB from run to run: too
    // coarse to share out among a few thousand events.
    char per_event[32] = "-";
    if (events >= kLeastEventsPerByte) {
      const double extra_bytes = 1024.0 * static_cast<double>(row.peak_kib - row.baseline_kib);
      std::snprintf(per_event, sizeof per_event, "%.1f", extra_bytes / events);
    }
    std::printf(
        "| %s | %s | %s | %.1f ms | %.1f ms | %s | %s | %.1f MiB | %s | %.2f | %.2f | %s |\n",
        row.workload->name.c_str(), Scaled(events).c_str(),
        Scaled(static_cast<double>(row.output.lines)).c_str(), 1e3 * row.seconds_file,
        1e3 * row.seconds_null, Scaled(events / row.seconds_file).c_str(),
        Scaled(static_cast<double>(row.output.lines) / row.seconds_file).c_str(),
        static_cast<double>(row.peak_kib) / 1024.0, per_event, row.cat_ratio_file,
        row.cat_ratio_null, row.check.c_str());
  }
}

// Start-up: junctra on the bundled example against /bin/true, in turn, both to /dev/null.
// The example prints a dozen lines, so the time is almost all loading.
const char kStartup[] = "start-up";
const int kStartupRuns = 301;

// The targets, as ratios of this one run.
void ReportTargets(const std::vector<Row>& rows, const Pairing* startup) {
  std::printf("\n");
  for (const Row& row : rows) {
    if (row.workload->name != "busy day") continue;
    ReportTarget("busy day to a file", row.cat_ratio_file, "x cat", 2, kBusyDayToFile);
    ReportTarget("busy day to /dev/null", row.cat_ratio_null, "x cat", 2, kBusyDayToNull);
  }
  if (startup) {
    ReportFigure("start-up on the example, wall", 1e3 * startup->a_seconds, "ms", 3);
    ReportTarget("start-up on the example", startup->ratio, "x /bin/true", 2, kStartupTarget);
  }
}

// What n log n allows for the step from `small` to `large`.
double NLogNGrowth(double small, double large) {
  return large * std::log(large) / (small * std::log(small));
}

// How the busy-day steps grow, beside what n log n would allow.
void ReportGrowth(const std::vector<Row>& rows) {
  std::vector<const Row*> steps;
  for (const char* name : {"busy day 10^4", "busy day 10^5", "busy day"}) {
    for (const Row& row : rows) {
      if (row.workload->name == name) steps.push_back(&row);
    }
  }
  if (steps.size() != 3) return;
  std::printf("\n");
  for (std::size_t i = 1; i < steps.size(); ++i) {
    const double small = static_cast<double>(steps[i - 1]->workload->events);
    const double large = static_cast<double>(steps[i]->workload->events);
    ReportTarget(
        "growth of busy day to a file, " + Scaled(small) + " to " + Scaled(large) + " events: time",
        steps[i]->seconds_file / steps[i - 1]->seconds_file, "x", 2,
        Target{Target::kAtMost, NLogNGrowth(small, large)});
  }
}

// One growth family at one size: medians over the runs.
struct GrowthRow {
  const Family* family;
  long size;
  long lines;
  double seconds;
  long peak_kib;
};

bool Selected(const Options& options, const std::string& name) {
  return options.only.empty() ||
         std::find(options.only.begin(), options.only.end(), name) != options.only.end();
}

// Runs junctra on `family` at each of its sizes; false when it ends with another status
// than the family's.
bool MeasureFamily(const Family& family, const Options& options, std::vector<GrowthRow>* rows) {
  for (long size : family.sizes) {
    const std::string dir =
        std::string(JUNCTRA_BENCH_WORK) + "/" + Slug(family.name) + "-" + std::to_string(size);
    const std::string sink = dir + "/run.out";
    if (!MakeDirectories(dir) || !WriteFamily(family, size, dir)) {
      std::fprintf(stderr, "junctra_bench: cannot write the inputs of %s in %s\n",
                   family.name.c_str(), dir.c_str());
      return false;
    }
    const Timing timing =
        TimeRuns(Quiet(options.junctra, {}, dir, sink), options.runs, family.status);
    if (!timing.ok) {
      std::fprintf(stderr,
                   "junctra_bench: junctra ended with another status than %d on %s at %ld\n",
                   family.status, family.name.c_str(), size);
      return false;
    }
    rows->push_back(
        GrowthRow{&family, size, ReadOutput(sink).lines, timing.seconds, timing.peak_kib});
    std::remove(sink.c_str());
  }
  return true;
}

// Each tenfold step of a family beside what n log n allows. A step is within bounds when
// memory grows no faster than n log n and time no faster than n log n or, where the
// output grows faster than the input, than the output.
void PrintGrowthFamilies(const std::vector<GrowthRow>& rows) {
  std::printf(
      "\n| family | N | lines | wall | peak RSS | time x | memory x | output x | n log n x "
      "| within |\n|---|--:|--:|--:|--:|--:|--:|--:|--:|---|\n");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const GrowthRow& row = rows[i];
    std::printf("| %s | %s | %s | %.1f ms | %.1f MiB |", row.family->name.c_str(),
                Scaled(static_cast<double>(row.size)).c_str(),
                Scaled(static_cast<double>(row.lines)).c_str(), 1e3 * row.seconds,
                static_cast<double>(row.peak_kib) / 1024.0);
    if (i == 0 || rows[i - 1].family != row.family) {
      std::printf(" - | - | - | - | - |\n");
      continue;
    }
    const GrowthRow& smaller = rows[i - 1];
    const double allowed =
        NLogNGrowth(static_cast<double>(smaller.size), static_cast<double>(row.size));
    const double time = row.seconds / smaller.seconds;
    const double memory = static_cast<double>(row.peak_kib) / static_cast<double>(smaller.peak_kib);
    const double output = static_cast<double>(std::max(row.lines, 1L)) /
                          static_cast<double>(std::max(smaller.lines, 1L));
    const bool within = memory <= allowed && time <= std::max(allowed, 1.2 * output);
    std::printf(" x%.2f | x%.2f | x%.2f | x%.2f | %s |\n", time, memory, output, allowed,
                within ? "yes" : "NO");
  }
  for (const Family& family : Families()) {
    std::printf("%s%s: %s", &family == &Families().front() ? "\n" : "; ", family.name.c_str(),
                family.what.c_str());
  }
  std::printf("\n");
}

// The same steps as figures with their targets.
void ReportGrowthFamilies(const std::vector<GrowthRow>& rows) {
  if (rows.empty()) return;
  std::printf("\n");
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const GrowthRow& row = rows[i];
    const GrowthRow& smaller = rows[i - 1];
    if (smaller.family != row.family) continue;
    const double allowed =
        NLogNGrowth(static_cast<double>(smaller.size), static_cast<double>(row.size));
    const double output = static_cast<double>(std::max(row.lines, 1L)) /
                          static_cast<double>(std::max(smaller.lines, 1L));
    const std::string step = "growth of " + row.family->name + ", " +
                             Scaled(static_cast<double>(smaller.size)) + " to " +
                             Scaled(static_cast<double>(row.size)) + ": ";
    ReportTarget(step + "time", row.seconds / smaller.seconds, "x", 2,
                 Target{Target::kAtMost, std::max(allowed, 1.2 * output)});
    ReportTarget(step + "memory",
                 static_cast<double>(row.peak_kib) / static_cast<double>(smaller.peak_kib), "x", 2,
                 Target{Target::kAtMost, allowed});
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(
        stderr,
        "usage: junctra_bench [--runs N] [--only WORKLOAD]... [--junctra PATH] [--record]\n");
    return 2;
  }
  if (!MakeDirectories(JUNCTRA_BENCH_WORK)) {
    std::fprintf(stderr, "junctra_bench: cannot make %s\n", JUNCTRA_BENCH_WORK);
    return 1;
  }
  const std::map<std::string, Output> recorded = ReadChecksums(JUNCTRA_CHECKSUMS);
  std::vector<Row> rows;
  for (const Workload& workload : Workloads()) {
    if (!Selected(options, workload.name)) continue;
    std::fprintf(stderr, "measuring %s ...\n", workload.name.c_str());
    Row row;
    if (!Measure(workload, options, recorded, &row)) return 1;
    rows.push_back(row);
  }
  std::vector<GrowthRow> growth;
  for (const Family& family : Families()) {
    if (!Selected(options, family.name)) continue;
    std::fprintf(stderr, "measuring %s ...\n", family.name.c_str());
    if (!MeasureFamily(family, options, &growth)) return 1;
  }
  Pairing startup;
  const bool measure_startup = Selected(options, kStartup);
  if (measure_startup) {
    std::fprintf(stderr, "measuring %s ...\n", kStartup);
    startup = TimePaired(Quiet(options.junctra, {}, JUNCTRA_EXAMPLE_DIR, "/dev/null"),
                         Quiet("/bin/true", {}, JUNCTRA_EXAMPLE_DIR, "/dev/null"), kStartupRuns);
    if (!startup.ok) {
      std::fprintf(stderr, "junctra_bench: junctra failed on the example\n");
      return 1;
    }
  }
  if (!rows.empty()) PrintTable(rows, options);
  if (!growth.empty()) PrintGrowthFamilies(growth);
  ReportTargets(rows, measure_startup ? &startup : nullptr);
  ReportGrowth(rows);
  ReportGrowthFamilies(growth);

  if (options.record) {
    if (!options.only.empty() || !WriteChecksums(JUNCTRA_CHECKSUMS, rows)) {
      std::fprintf(stderr, "junctra_bench: --record needs every workload and a writable %s\n",
                   JUNCTRA_CHECKSUMS);
      return 1;
    }
    std::printf("\nrecorded the checksums in %s\n", JUNCTRA_CHECKSUMS);
    return 0;
  }
  const bool all_match =
      std::all_of(rows.begin(), rows.end(), [](const Row& row) { return row.check == "ok"; });
  if (!rows.empty()) {
    std::printf("\n");
    ReportResult("junctra's output on every workload measured", all_match,
                 "as in bench/checksums.txt");
  }
  return all_match ? 0 : 1;
}
