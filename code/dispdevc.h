#ifndef JUNCTRA_DISPDEVC_H
#define JUNCTRA_DISPDEVC_H

#include <cstddef>
#include <cstring>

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

  // Whether the lines go out one by one or gathered into blocks.
  enum Delivery {
    kLineByLine,
    kInBlocks,
    // As the descriptor is, looked at once, when the first bytes go out: blocks for a
    // regular file and for a character device that is not a terminal (/dev/null), where
    // nobody watches the run as it goes; lines for anything else, a terminal, a pipe or a
    // socket among them.
    kByDescriptor,
  };

  constexpr explicit OutputSink(int descriptor)
      : f_descriptor(descriptor),
        f_callback(nullptr),
        f_context(nullptr),
        f_delivery(kByDescriptor) {}
  constexpr OutputSink(Callback callback, void* context, Delivery delivery = kLineByLine)
      : f_descriptor(-1), f_callback(callback), f_context(context), f_delivery(delivery) {}

  // Writes all of `text` at once: one write on the descriptor, repeated only for what a
  // short write left over or a signal interrupted. Returns false when the descriptor or
  // the callback refused any of it.
  bool Write(const char* text, std::size_t length) const;
  // Whether output to this sink is gathered into blocks. For a descriptor, this asks the
  // system what the descriptor is; a descriptor it cannot tell about takes lines.
  bool GathersBlocks() const;

 private:
  int f_descriptor;
  Callback f_callback;
  void* f_context;
  Delivery f_delivery;
};

// Lines of text on standard output, in the layout and with the texts of outfmt.h:
//   "   0 : Main green"                               time, then a phase name or a text
//   "\tTraffic Stream: Main Street is Green"          one line per stream
//   "\tStream is already active -- ignoring request"  a detection on a moving stream
// The time takes at least four columns, right-aligned.
//
// Every console device builds its lines in one buffer of kBlockSize bytes that they all
// share with WriteUnformatted, so their bytes go out in the order they were drawn. Where
// the sink takes lines (a terminal, a pipe: someone may be watching the run), each line
// is handed to it whole at its end, one write per line, and nothing waits in the buffer
// between two lines. Where it gathers blocks (a file, /dev/null), the buffer goes out
// each time it is full, in writes of exactly kBlockSize bytes, and what it holds at the
// end goes out at Flush. Flush runs before anything is written on standard error (the
// error messages and the assertion report call it) and before main returns, so the bytes
// of standard output, and their order among those of standard error, are the same
// either way, also when both go to one file. A line longer than the buffer goes out in
// pieces of its size; the simulation's lines are a few dozen characters.
//
// A write the sink refuses ends the run at once: "Cannot Write Simulation Output" on
// standard error and the exception that makes main return 3. What was held is dropped
// then, and never tried again. A reader of a pipe that goes away ends the process
// through SIGPIPE, whose default action is kept.
class CharacterDisplayDevice : public DisplayDevice {
 public:
  CharacterDisplayDevice() {}
  // Writes out what the buffer holds, a line never ended included, whether the sink takes
  // it or not: no exception may leave a destructor.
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
  // returns the sink it replaces, to which what the buffer held has been written (its
  // refusal is not reported). Tests capture the output here.
  static OutputSink Redirect(const OutputSink& sink);
  // Adds `text` to the output outside any line, for the one diagnostic of the model that
  // does not go through a device ("NULL TRAFFIC STREAM"); with a sink that takes lines it
  // goes out at once. A refused write ends the run as a line does.
  static void WriteUnformatted(const char* text, std::size_t length);
  // Writes out all that the buffer holds; a refused write ends the run as a line does.
  static void Flush();
  // The same without ending the run: false, and the held bytes dropped, when the sink
  // refuses them. For the assertion report, which ends the process itself.
  static bool TryFlush();

  // The size of the shared buffer, and of every block written to a sink that gathers.
  static constexpr std::size_t kBlockSize = 64 * 1024;

 private:
  // Adds to the buffer; a full buffer goes out first.
  static void Put(const char* text, std::size_t length) {
    if (length > kBlockSize - sf_length) {
      Spill(text, length);
      return;
    }
    Copy(sf_buffer + sf_length, text, length);
    sf_length += length;
  }
  // memcpy, done here for the few dozen characters of a name or a line, where a call
  // would cost more than the copy: two copies of a fixed size that overlap in the middle
  // cover every length between that size and twice it, reading nothing outside `text`.
  static void Copy(char* to, const char* text, std::size_t length) {
    if (length >= 16 && length <= 32) {
      std::memcpy(to, text, 16);
      std::memcpy(to + length - 16, text + length - 16, 16);
    } else if (length >= 8 && length < 16) {
      std::memcpy(to, text, 8);
      std::memcpy(to + length - 8, text + length - 8, 8);
    } else {
      std::memcpy(to, text, length);
    }
  }
  template <std::size_t N>
  static void PutLiteral(const char (&text)[N]) {
    Put(text, N - 1);
  }
  // Adds `text`, which does not fit, writing out the buffer each time it is full.
  static void Spill(const char* text, std::size_t length);
  // Ends the line; with a sink that takes lines, writes it.
  static void EndLine() {
    PutLiteral("\n");
    if (sf_delivery != kBlocks) LineEnded();
  }
  // A line has ended while the sink's delivery is lines or not yet known.
  static void LineEnded();
  // Whether the sink gathers blocks, asking it the first time.
  static bool InBlocks();
  // Writes out the buffer and empties it; false when the sink refused it.
  static bool WriteHeld();
  [[noreturn]] static void Refused();

  enum DeliveryKnown { kUnknown, kLines, kBlocks };

  static char sf_buffer[kBlockSize];
  static std::size_t sf_length;
  static DeliveryKnown sf_delivery;
  static OutputSink sf_sink;
};

#endif  // JUNCTRA_DISPDEVC_H
