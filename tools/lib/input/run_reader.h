#ifndef JUNCTRA_TOOLS_LIB_INPUT_RUN_READER_H
#define JUNCTRA_TOOLS_LIB_INPUT_RUN_READER_H

#include <deque>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "code/signal.h"
#include "tools/lib/text/exact_names.h"

namespace junctra::tools {

struct Plan;

// What one of a controller's phases begins at a heading of a controller's run. Each
// phase goes through its green, its yellow and its red clearance, which ends in red; a
// heading marks each of these moments of the phases that reach one there.
struct PhaseChange {
  enum Kind { kBeginGreen, kBeginYellow, kBeginRedClearance, kEndRedClearance };
  std::size_t phase = 0;  // among RunLog::phases
  Kind kind = kBeginGreen;
};
// Whether two settings are the same, colour and flashing flag, as SignalSetting's own
// operator== tells it: inline, since the tools compare every stream's setting under every
// heading of a run.
inline bool SameSetting(const SignalSetting& a, const SignalSetting& b) {
  return a.GetState() == b.GetState() && a.IsFlashing() == b.IsFlashing();
}

// A phase heading of junctra's output with the signal of every stream under it. Each
// phase cycle writes two: when the phase starts (after stopping streams through amber)
// and when its green interval starts, at the same time when nothing had to stop.
//
// A controller's run, whose phases overlap, has a heading wherever one of its phases
// changes instead: `changes` says which, and `phase` names the phases that begin green
// there (empty when none does).
struct RunHeading {
  long long time = 0;
  std::string phase;
  std::vector<SignalSetting> settings;  // one per stream, in stream order
  long long line = 0;
  std::vector<PhaseChange> changes;  // a controller's run only
};

// The name of a detection, shared by every detection under it as junctra shares a
// scenario name among its events: a copy is a pointer. It reads as the std::string it
// stands for, and compares with one; Index() is its place in its name table, so that a
// reader can keep what it knows of a name in a list rather than a map.
class RunName {
 public:
  // One name of a table: its text and its place.
  struct Entry {
    std::string text;
    std::size_t index;
  };

  RunName() : f_entry(&Empty()) {}
  // `entry` must outlive the name: it is the name table's, which a RunLog keeps.
  explicit RunName(const Entry& entry) : f_entry(&entry) {}

  const std::string& str() const { return f_entry->text; }
  operator const std::string&() const { return f_entry->text; }
  // The name's place in its table; the empty name of a default-made one is none of them.
  std::size_t Index() const { return f_entry->index; }

 private:
  static const Entry& Empty();
  const Entry* f_entry;
};

inline bool operator==(const RunName& a, const RunName& b) { return a.str() == b.str(); }
inline bool operator==(const RunName& a, const std::string& b) { return a.str() == b; }
inline bool operator==(const std::string& a, const RunName& b) { return a == b.str(); }
inline bool operator!=(const RunName& a, const RunName& b) { return !(a == b); }
inline bool operator!=(const RunName& a, const std::string& b) { return !(a == b); }
inline bool operator!=(const std::string& a, const RunName& b) { return !(a == b); }
std::ostream& operator<<(std::ostream& out, const RunName& name);

// Each distinct detection name once, numbered from 0 in the order first shared. Shared by
// the copies of a RunLog, so that their detections' names stay valid as long as any copy
// lives.
class RunNameTable {
 public:
  RunName Share(std::string_view text);
  std::size_t Size() const { return f_entries.size(); }

 private:
  std::deque<RunName::Entry> f_entries;  // a deque never moves what it holds
  ExactNames<RunName> f_index;
};

// A "Vehicle Waiting on" line. Its time stamp is the start of the interval during which
// the event was replayed, the time of its heading. Without a scenario, `time` and `due`
// are that stamp; TimeDetections makes `due` the second its record was due, when the
// vehicle arrived, and `time`, from which its wait counts, the later of the two.
struct RunDetection {
  long long time = 0;
  long long due = 0;
  RunName stream;
  std::size_t heading = 0;  // the heading whose signals were showing
  long long line = 0;
};

// junctra's standard output, taken apart. Times are in ticks of ticks_per_second to a
// second: junctra's clock ticks in whole seconds, a controller's log in tenths or finer.
struct RunLog {
  long long ticks_per_second = 1;
  std::vector<std::string> streams;  // in stream order, from the first heading
  std::vector<RunHeading> headings;
  std::vector<RunDetection> detections;
  // The detections' `due` times are their vehicles' arrivals (TimeDetections).
  bool arrivals_known = false;
  std::shared_ptr<RunNameTable> names = std::make_shared<RunNameTable>();
  // A controller's phases, when the run is a controller's as its log tells it: the
  // headings' changes then say when each phase turns green, yellow and red, and several
  // phases may time at once. Empty for junctra's runs, one phase at a time.
  std::vector<std::string> phases;
  // In junctra's runs, the heading at an even index starts a phase cycle, the next one
  // starts its green.
  bool StartsCycle(std::size_t heading) const { return heading % 2 == 0; }
  bool IsControllers() const { return !phases.empty(); }
};

// What a reader of junctra's output hands on, line by line, as it reads.
class RunSink {
 public:
  virtual ~RunSink() = default;
  // The run's streams, from its first heading, before that heading is handed on.
  virtual bool Streams(const std::vector<std::string>& streams, std::string* error) = 0;
  // A heading with its stream lines, the `index`-th of the run (counted from 0).
  virtual bool Heading(const RunHeading& heading, std::size_t index, std::string* error) = 0;
  virtual bool Detection(const RunDetection& detection, std::string* error) = 0;
};

// The longest line junctra writes: a detection with the longest time it can print and
// the longest name it reads.
std::size_t LongestRunLine();

// Reads junctra's standard output as it comes, a line at a time with one line of
// look-ahead, and stops at the first line junctra does not write there, returning false
// with *error saying where and why; also for an output that holds no phase heading. A
// line longer than any junctra writes fails as soon as it is, so reading an endless or
// binary input costs no more than one line of memory. Times beyond the latest junctra's
// clock can show are refused, so every time read is a non-negative long long.
//
// `plan`, when given, is the run's configuration: in a run without streams, where no
// stream lines tell a heading from a detection of the same text, the phases' green times
// do. It may be null.
bool ReadRunLog(std::istream& in, const Plan* plan, RunLog* log, std::string* error);
bool ReadRunLog(std::istream& in, RunLog* log, std::string* error);

// Reads junctra's standard output as ReadRunLog does, handing each heading and detection to
// `sink` instead of keeping them, so that memory stays that of a line and what the sink
// keeps. Detection names are shared through `names`. Reading stops at the first line
// refused, or the first that the sink refuses with its *error.
bool ReadRun(std::istream& in, const Plan* plan, RunNameTable* names, RunSink* sink,
             std::string* error);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_INPUT_RUN_READER_H
