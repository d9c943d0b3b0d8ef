#ifndef JUNCTRA_DISPDEVC_H
#define JUNCTRA_DISPDEVC_H

#include <cstddef>
#include <cstring>
#include <memory>

#include "rfstring.h"
#include "signal.h"

class Intersection;

// The output device of the simulation. Drawn objects hand their data to these
// operations; the device alone decides how it looks. Owned by the display manager and
// destroyed through this interface.
class DisplayDevice {
 public:
  virtual ~DisplayDevice() {}

  virtual void DisplayTime(long long seconds) = 0;
  virtual void DisplayString(const String& text) = 0;
  virtual void DisplayPhase(const String& name) = 0;
  virtual void DisplaySignalSetting(int flashing, SignalSetting::eFaceState state) = 0;
  virtual void DisplayTrafficStream(const String& name, const SignalSetting& setting) = 0;
  // The notice of a detection on a moving stream: a line of its own, with no time.
  virtual void DisplayIgnoredRequest() = 0;
  virtual void DisplayIntersection(const Intersection* ix) = 0;

  // A new CharacterDisplayDevice; the caller owns it.
  static DisplayDevice* Create();
};

// Where the console device's lines go: a file descriptor (standard output unless told
// otherwise), or a callback put in its place, through which tests see the very bytes of
// every write.
class OutputSink {
 public:
  // Takes `length` bytes; returns false when they could not all be written.
  using Callback = bool (*)(void* context, const char* text, std::size_t length);

  constexpr explicit OutputSink(int descriptor)
      : f_descriptor(descriptor), f_callback(nullptr), f_context(nullptr) {}
  constexpr OutputSink(Callback callback, void* context)
      : f_descriptor(-1), f_callback(callback), f_context(context) {}

  // Writes all of `text` at once: one write on the descriptor, repeated only for what a
  // short write left over or a signal interrupted. Returns false when the descriptor or
  // the callback refused any of it.
  bool Write(const char* text, std::size_t length) const;

 private:
  int f_descriptor;
  Callback f_callback;
  void* f_context;
};

// Lines of text on standard output, each written at its end, in the layout and with the
// texts of outfmt.h:
//   "   0 : Main green"                               time, then a phase name or a text
//   "\tTraffic Stream: Main Street is Green"          one line per stream
//   "\tStream is already active -- ignoring request"  a detection on a moving stream
// The time takes at least four columns, right-aligned.
//
// Each line is built in the device's line buffer and handed to the sink whole at its end:
// one write per line, straight from the buffer, so nothing of the output ever waits in a
// buffer between two lines. The buffer keeps its room from line to line and grows for a
// line that needs more. Nothing else may write to the sink between the start of a line
// and its end; the drawing operations of the display manager start and end their lines
// within one call.
//
// A line the sink refuses ends the run at once: "Cannot Write Simulation Output" on
// standard error and the exception that makes main return 3. A reader of a pipe that goes
// away ends the process through SIGPIPE, whose default action is kept.
class CharacterDisplayDevice : public DisplayDevice {
 public:
  CharacterDisplayDevice();
  // Writes a line that was started and never ended, whether the sink takes it or not.
  ~CharacterDisplayDevice() override;
  CharacterDisplayDevice(const CharacterDisplayDevice&) = delete;
  CharacterDisplayDevice& operator=(const CharacterDisplayDevice&) = delete;

  void DisplayTime(long long seconds) override;
  void DisplayString(const String& text) override;
  void DisplayPhase(const String& name) override;
  void DisplaySignalSetting(int flashing, SignalSetting::eFaceState state) override;
  void DisplayTrafficStream(const String& name, const SignalSetting& setting) override;
  void DisplayIgnoredRequest() override;
  // Writes nothing: the console has no picture of the whole intersection.
  void DisplayIntersection(const Intersection* ix) override;

  // Points every console device at `sink`, standard output's descriptor at the start;
  // returns the sink it replaces. Tests capture the output here.
  static OutputSink Redirect(const OutputSink& sink);
  // Writes `text` to the sink at once, outside any line, for the one diagnostic of the
  // model that does not go through a device ("NULL TRAFFIC STREAM"); a refused write ends
  // the run as a line does.
  static void WriteUnformatted(const char* text, std::size_t length);

 private:
  // Adds to the line being built.
  void Put(const char* text, std::size_t length) {
    if (length > f_capacity - f_length) Grow(length);
    std::memcpy(f_line.get() + f_length, text, length);
    f_length += length;
  }
  void Put(const char* text) { Put(text, std::strlen(text)); }
  template <std::size_t N>
  void PutLiteral(const char (&text)[N]) {
    Put(text, N - 1);
  }
  // Makes room for `length` more characters, keeping the line so far.
  void Grow(std::size_t length);
  // Ends the line, writes it and empties the buffer.
  void EndLine();
  // Writes `text`, or ends the run when the sink refuses it.
  static void Send(const char* text, std::size_t length);
  [[noreturn]] static void Refused();

  // Room for every line the simulation draws, from the start: a time, a name of at most
  // 79 characters and the words around them.
  static const std::size_t kLineCapacity = 256;
  std::unique_ptr<char[]> f_line;
  std::size_t f_capacity;
  std::size_t f_length;

  static OutputSink sf_sink;
};

#endif  // JUNCTRA_DISPDEVC_H
