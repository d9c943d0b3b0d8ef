#ifndef JUNCTRA_TOOLS_LIB_INPUT_PLAN_READER_H
#define JUNCTRA_TOOLS_LIB_INPUT_PLAN_READER_H

#include <streambuf>
#include <string>
#include <vector>

#include "code/signal.h"

class ErrorMessageKey;

namespace junctra::tools {

class Diagnostics;

// One stream record and the line of its name.
struct PlanStream {
  std::string name;
  long long line = 0;
};

// Where a number of the file was read: its line and the columns, counted from 0, of its
// first character and of the character after it. A carriage return that ends a line is no
// column, so the place is the same in the file as written.
struct PlanNumber {
  long long line = 0;
  std::size_t begin = 0;
  std::size_t end = 0;
};

// One phase record as junctra reads it, and the line of its name.
struct PlanPhase {
  std::string name;
  long long line = 0;
  bool initial = false;
  long long min_green = 0;
  long long min_amber = 0;
  std::vector<SignalSetting> settings;  // one per stream, in stream order
};

// Where a phase's minimum times were read.
struct PlanPhaseTimes {
  PlanNumber min_green;
  PlanNumber min_amber;
};

// A line that marks a phase initial: any line after the phase's name that does not
// start with a digit.
struct PlanMark {
  std::size_t phase;  // index into Plan::phases
  long long line = 0;
  std::string text;
};

// An intersection configuration file as junctra reads it: the records it builds its
// streams and phases from, without building them.
struct Plan {
  std::vector<PlanStream> streams;
  std::vector<PlanPhase> phases;
  std::vector<PlanPhaseTimes> times;  // one per phase, in the same order
  std::vector<PlanMark> marks;        // in file order
  bool streams_read = false;          // the stream section was read whole
  bool phases_read = false;           // the phase section was read whole too
  // A phase's times were split where junctra's number reading stops, so every item after
  // them is read from the wrong line: warnings that follow from the shift are left out.
  bool shifted = false;
  // The message junctra ends with when it rejects the file; null when it loads it.
  const ErrorMessageKey* rejection = nullptr;
};

// The longest name line junctra reads: a stream or phase name, a setting line, or the name
// of a scenario record. The rest of a longer line is read as if it were the next line.
constexpr std::size_t kLongestNameLine = 79;

// Warns, at `line` of the file `path`, that `what` is cut at kLongestNameLine characters,
// when `beyond`, the rest of its line, holds more than blanks.
void CheckCutName(const std::string& path, long long line, const std::string& what,
                  const std::string& beyond, Diagnostics* diagnostics);

// Reads the configuration file at `path` through junctra's own readers, in junctra's
// order, and stops where junctra would stop reading. Reports to `diagnostics`, under the
// name `path`, the place where reading fails and what it expected there, and what loads
// but reads differently from how it is written (names cut or ending in blanks, octal and
// hexadecimal times, setting lines that are no colour word, text after the last record).
Plan ReadPlan(const std::string& path, Diagnostics* diagnostics);

// As ReadPlan, from `text`, the file's text as junctra's readers see it (code/textfile.h),
// opened by the caller; null when the file at `path` could not be opened.
Plan ReadPlan(const std::string& path, std::streambuf* text, Diagnostics* diagnostics);

// The names of the plan's streams, in its order.
std::vector<std::string> StreamNames(const Plan& plan);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_INPUT_PLAN_READER_H
