#ifndef JUNCTRA_RUNLOG_H
#define JUNCTRA_RUNLOG_H

#include <iosfwd>
#include <string>
#include <vector>

#include "code/signal.h"

// A phase heading of junctra's output with the signal of every stream under it. Each
// phase cycle writes two: when the phase starts (after stopping streams through amber)
// and when its green interval starts, at the same time when nothing had to stop.
struct RunHeading {
  long long time = 0;
  std::string phase;
  std::vector<SignalSetting> settings;  // one per stream, in stream order
  long long line = 0;
};

// A "Vehicle Waiting on" line. Its time stamp is the start of the interval during which
// the event was replayed; `time` is when the vehicle arrived, the stamp unless a scenario
// tells the exact second.
struct RunDetection {
  long long stamp = 0;
  long long time = 0;
  std::string stream;
  std::size_t heading = 0;  // the heading whose signals were showing
  long long line = 0;
};

// junctra's standard output, taken apart.
struct RunLog {
  std::vector<std::string> streams;  // in stream order, from the first heading
  std::vector<RunHeading> headings;
  std::vector<RunDetection> detections;
  // The heading at an even index starts a phase cycle, the next one starts its green.
  bool StartsCycle(std::size_t heading) const { return heading % 2 == 0; }
};

// Reads junctra's standard output. On a line junctra does not write, or an output that
// holds no phase heading, returns false with *error saying where and why.
bool ReadRunLog(std::istream& in, RunLog* log, std::string* error);

#endif  // JUNCTRA_RUNLOG_H
