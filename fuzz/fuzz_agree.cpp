// junctra-check against junctra on arbitrary bytes, split as for fuzz_run: the
// configuration, a line holding only "%%", the scenario. Each input is run twice, in
// forked children in the scratch folder: once by junctra's own main, once by the
// checker's CheckFiles. The checker's verdict must be junctra's end: it says junctra
// stops exactly when junctra exits with status 3, with the message junctra writes, and
// otherwise it names the number of detections junctra replays (counted from junctra's
// lines, so only when no name in the configuration reads like one). A run of junctra that is
// stopped for its length (see fuzz_run) tells nothing and is skipped.
//
// Coverage comes back from both children as fuzz/child.h describes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "fuzz/child.h"
#include "fuzz/scratch.h"
#include "tests/guarded_run.h"
#include "tools/check/configuration_check.h"

namespace {

using junctra::tools::CheckedFiles;
using junctra::tools::CheckFiles;

void RunJunctra() { ExitWithCounters(RunJunctraMain()); }

void RunChecker(bool scenario_named) {
  CheckedFiles files;
  files.scenario_named = scenario_named;
  ExitWithCounters(CheckFiles(files, std::cout));
}

std::string LastLine(const std::string& text) {
  std::string trimmed = text;
  if (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
  return trimmed.substr(trimmed.rfind('\n') + 1);
}

// The detection lines of a run: a time stamp, then the detection text. A phase heading
// reads the same when the phase's name starts with that text, so the count is taken only
// when no name of the configuration holds it (`comparable`).
long CountDetections(const std::string& output) {
  const std::string detection = " : Vehicle Waiting on ";
  long count = 0;
  for (std::size_t start = 0; start < output.size();) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::size_t at = start;
    while (at < end && output[at] == ' ') ++at;
    if (at < end && output[at] == '-') ++at;
    while (at < end && output[at] >= '0' && output[at] <= '9') ++at;
    if (output.compare(at, detection.size(), detection) == 0) ++count;
    start = end + 1;
  }
  return count;
}

// Empty when the checker's summary agrees with junctra's end, else what is wrong.
std::string Disagreement(const RunOutcome& junctra, const RunOutcome& checker, bool comparable) {
  if (!checker.exited || checker.status < 0 || checker.status > 2) {
    return "the checker did not end with 0, 1 or 2";
  }
  const std::string summary = LastLine(checker.out);
  if (junctra.status == 3) {
    const std::string stops = "junctra stops with \"" + ErrorLine(junctra) + "\"";
    if (checker.status != 2 || summary.find(stops) == std::string::npos) {
      return "junctra stopped with '" + ErrorLine(junctra) + "', the checker said otherwise";
    }
    return "";
  }
  if (checker.status == 2) return "junctra ran to its end, the checker said it stops";
  const std::string replays = " and replays ";
  const std::size_t at = summary.find(replays);
  if (at == std::string::npos) return "the checker's summary names no replay";
  if (!comparable) return "";
  if (std::atol(summary.c_str() + at + replays.size()) != CountDetections(junctra.out)) {
    return "the checker's count of detections, " + summary.substr(at + replays.size()) +
           ", is not junctra's, " + std::to_string(CountDetections(junctra.out));
  }
  return "";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  PrepareChildren(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string configuration = WriteRunFiles(data, size);

  const RunOutcome junctra = RunGuarded(ScratchDirectory(), RunJunctra, kChildLimits);
  MergeChildCounters();
  if (!junctra.failure.empty()) {
    // Nothing was compared: the input must not pass as one on which both agree.
    std::fprintf(stderr, "junctra could not be run: %s\n", junctra.failure.c_str());
    std::abort();
  }
  if (junctra.stopped_long || !junctra.exited) return 0;
  const RunOutcome checker = RunGuarded(
      ScratchDirectory(), [] { RunChecker(false); }, kChildLimits);
  MergeChildCounters();
  // A flood of findings is cut like a long run, and its summary is lost with it.
  if (checker.stopped_long) return 0;
  const bool comparable = configuration.find("Vehicle Waiting on") == std::string::npos;
  const std::string fault = Disagreement(junctra, checker, comparable);
  if (fault.empty()) return 0;
  std::fprintf(stderr,
               "junctra-check disagrees with junctra: %s\njunctra's status %d, standard error: "
               "%s\nthe checker's status %d, output: %s\n",
               fault.c_str(), junctra.status, Escaped(junctra.err, 2000).c_str(), checker.status,
               Escaped(checker.out, 4000).c_str());
  std::abort();
}
