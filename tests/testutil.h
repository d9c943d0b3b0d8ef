#ifndef JUNCTRA_TESTUTIL_H
#define JUNCTRA_TESTUTIL_H

// Fixtures shared by the unit tests.
//
// The unit binary runs in a temporary folder whose "scenario.txt" is empty, and it
// creates the one real event manager before any test starts (unit_main.cpp). Every
// detector a test builds registers there; every interval a phase under test runs finds
// the scenario exhausted, so the phase reports the end of the run to its intersection.

#include <cstddef>
#include <string>
#include <vector>

#include "code/dispdevc.h"
#include "code/intrsect.h"
#include "code/ixconfig.h"
#include "code/phvector.h"
#include "code/signal.h"

class EventManagerCLI;
class Phase;
class PhaseQueue;
class TrafficStream;
class TrafficStreamList;

// Collects what the console devices write while it lives, at their sink: every write as
// it was handed over, line by line or, with `delivery` kInBlocks, gathered into blocks as
// for a file. With `refuse_from`, that write and every later one is refused, as a full
// disk refuses them, and is not kept.
class CapturedOutput {
 public:
  static const std::size_t kAcceptAll = static_cast<std::size_t>(-1);

  explicit CapturedOutput(std::size_t refuse_from = kAcceptAll,
                          OutputSink::Delivery delivery = OutputSink::kLineByLine);
  ~CapturedOutput();
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  // Everything written, in order.
  std::string Text() const;
  // The writes taken, one string each.
  const std::vector<std::string>& Writes() const { return f_writes; }
  // How many writes were asked for, refused ones included.
  std::size_t Attempts() const { return f_attempts; }

 private:
  static bool Take(void* context, const char* text, std::size_t length);

  std::size_t f_refuse_from;
  std::size_t f_attempts;
  std::vector<std::string> f_writes;
  OutputSink f_saved;
};

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string Path(const std::string& name) const;
  // Writes `bytes` unchanged to the file `name`; returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string f_path;
};

// The time field the console puts in front of a heading or text line: "   5 : ".
std::string Stamp(long long seconds);
// The console's words for a setting: "Red", "Flashing Amber".
std::string SettingName(const SignalSetting& setting);
// The console's line for a stream: "\tTraffic Stream: NAME is Red\n".
std::string StreamLine(const std::string& name, const SignalSetting& setting);

// The real event manager of the process.
EventManagerCLI* RealEvents();

// Streams and phases read from one configuration text through the real readers, the
// stream section first, as the loader reads them. The phases report to `ix`, which may
// be null for phases that are never activated. The phases go first on destruction,
// since each takes itself out of its streams.
class Junction {
 public:
  explicit Junction(const std::string& text, Intersection* ix = nullptr);
  ~Junction();
  Junction(const Junction&) = delete;
  Junction& operator=(const Junction&) = delete;

  TrafficStream* Stream(unsigned index) const;
  Phase* GetPhase(unsigned index) const;
  PhaseIterator Position(unsigned index) const;
  // Whether reading the text failed (the loader would reject it).
  bool ReadFailed() const { return f_read_failed; }

  TrafficStreamList* streams;
  PhaseQueue* phases;

 private:
  bool f_read_failed;
};

// An intersection that only receives: the phases under test report the end of the run
// to it. Built from a configuration of no streams and one phase.
class ReceivingIntersection {
 public:
  ReceivingIntersection();
  Intersection* get() { return &f_intersection; }

 private:
  TempDir f_folder;
  IntersectionConfiguration f_configuration;
  Intersection f_intersection;
};

#endif  // JUNCTRA_TESTUTIL_H
