/*
 * Implements the shared fixtures: console capture, temporary folders, expected console lines, and
 * streams and phases built from text. The expected lines are put together from the constants in
 * outfmt, so tests follow a change of wording there. Several fixtures depend on the order in which
 * their members are built or released.
 */
#include "tests/testutil.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>

#include "code/events_c.h"
#include "code/outfmt.h"
#include "code/phase.h"
#include "code/phaseq.h"
#include "code/trafflst.h"
#include "code/tsliter.h"

namespace fs = std::filesystem;

// The redirection is the last member initialised, so the counters and the list of writes exist
// before Take can be called. Redirect returns the previous sink, which the destructor puts back;
// nested captures must therefore end in reverse order.
CapturedOutput::CapturedOutput(std::size_t refuse_from, OutputSink::Delivery delivery)
    : f_refuse_from(refuse_from),
      f_attempts(0),
      f_saved(CharacterDisplayDevice::Redirect(OutputSink(&CapturedOutput::Take, this, delivery))) {
}

CapturedOutput::~CapturedOutput() { CharacterDisplayDevice::Redirect(f_saved); }

std::string CapturedOutput::Text() const {
  std::string text;
  for (const std::string& piece : f_writes) text += piece;
  return text;
}

bool CapturedOutput::Take(void* context, const char* text, std::size_t length) {
  CapturedOutput* capture = static_cast<CapturedOutput*>(context);
  // Counts refused writes as well. With a limit of 2, attempts 0 and 1 are kept and every later
  // one is refused.
  if (capture->f_attempts++ >= capture->f_refuse_from) return false;
  capture->f_writes.emplace_back(text, length);
  return true;
}

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "junctra-unit-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so it needs the string's writable buffer.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  f_path = pattern;
}

TempDir::~TempDir() {
  // The overload with an error code reports a failed removal without throwing, which a destructor
  // must not do.
  std::error_code ignored;
  fs::remove_all(f_path, ignored);
}

std::string TempDir::Path(const std::string& name) const {
  return (fs::path(f_path) / name).string();
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  const std::string path = Path(name);
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned. Binary mode keeps line ends unchanged.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string Stamp(long long seconds) {
  std::ostringstream text;
  text << std::setw(outfmt::kTimeWidth) << seconds << outfmt::kTimeSeparator;
  return text.str();
}

std::string SettingName(const SignalSetting& setting) {
  // Indexed by GetState, so the order must match the numbering of the states: green, amber, red.
  static const char* const kColours[] = {outfmt::kGreen, outfmt::kAmber, outfmt::kRed};
  return std::string(setting.IsFlashing() ? outfmt::kFlashing : "") + kColours[setting.GetState()];
}

std::string StreamLine(const std::string& name, const SignalSetting& setting) {
  return outfmt::kStreamPrefix + name + outfmt::kStreamIs + SettingName(setting) + "\n";
}

EventManagerCLI* RealEvents() {
  return static_cast<EventManagerCLI*>(EventManager::GetRealManager());
}

Junction::Junction(const std::string& text, Intersection* ix) {
  std::istringstream in(text);
  streams = new TrafficStreamList(in);
  // Continues in the same input where the stream section ended, and the phases need the finished
  // stream list.
  phases = new PhaseQueue(in, streams, ix);
  f_read_failed = in.fail();
}

Junction::~Junction() {
  delete phases;
  delete streams;
}

TrafficStream* Junction::Stream(unsigned index) const {
  TrafficStreamListIterator stream = streams->Begin();
  // The index counts from 0 and must be below the number of streams, as the walk does not look for
  // the end.
  for (unsigned passed = 0; passed < index; ++passed) ++stream;
  return *stream;
}

Phase* Junction::GetPhase(unsigned index) const { return *Position(index); }

PhaseIterator Junction::Position(unsigned index) const {
  PhaseIterator phase = phases->Begin();
  for (unsigned passed = 0; passed < index; ++passed) ++phase;
  return phase;
}

ReceivingIntersection::ReceivingIntersection()
    : f_configuration(String(f_folder.Write("mainmapl.ixc", "0\n1\nIdle\n0 0\n").c_str())),
      f_intersection(f_configuration) {}
