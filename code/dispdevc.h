#ifndef JUNCTRA_DISPDEVC_H
#define JUNCTRA_DISPDEVC_H

#include <cstddef>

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
  virtual void DisplayString(String text) = 0;
  virtual void DisplayPhase(String name) = 0;
  virtual void DisplaySignalSetting(int flashing, SignalSetting::eFaceState state) = 0;
  virtual void DisplayTrafficStream(String name, SignalSetting setting) = 0;
  virtual void DisplayIntersection(const Intersection* ix) = 0;

  // A new CharacterDisplayDevice; the caller owns it.
  static DisplayDevice* Create();
};

// Lines of text on standard output, flushed at every line end:
//   "   0 : Main green"                           time, then a phase name or a text
//   "\tTraffic Stream: Main Street is Green"      one line per stream
// The time takes at least four columns, right-aligned.
//
// Each line is built in the device and handed to std::cout's buffer whole at its end,
// then flushed: one write per line and no per-piece stream work. A line longer than the
// device's buffer passes its start on to the stream's buffer early, unflushed. Nothing
// else may write to standard output between the start of a line and its end; the
// drawing operations of the display manager start and end their lines within one call.
class CharacterDisplayDevice : public DisplayDevice {
 public:
  CharacterDisplayDevice();
  // Hands the stream a line that was started and never ended.
  ~CharacterDisplayDevice() override;
  CharacterDisplayDevice(const CharacterDisplayDevice&) = delete;
  CharacterDisplayDevice& operator=(const CharacterDisplayDevice&) = delete;

  void DisplayTime(long long seconds) override;
  void DisplayString(String text) override;
  void DisplayPhase(String name) override;
  void DisplaySignalSetting(int flashing, SignalSetting::eFaceState state) override;
  void DisplayTrafficStream(String name, SignalSetting setting) override;
  // Writes nothing: the console has no picture of the whole intersection.
  void DisplayIntersection(const Intersection* ix) override;

 private:
  // Adds to the line being built.
  void Put(const char* text, std::size_t length);
  void Put(const char* text);
  template <std::size_t N>
  void PutLiteral(const char (&text)[N]) {
    Put(text, N - 1);
  }
  // Ends the line, hands it to the stream and flushes.
  void EndLine();
  // Hands what the buffer holds to the stream, without flushing.
  void Pass();
  void Send(const char* text, std::size_t length);

  // Room for every line the simulation draws: a time, a name of at most 79 characters
  // and the words around them.
  static const std::size_t kLineCapacity = 256;
  char f_line[kLineCapacity];
  std::size_t f_length;
};

#endif  // JUNCTRA_DISPDEVC_H
