#ifndef JUNCTRA_DISPDEVC_H
#define JUNCTRA_DISPDEVC_H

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
class CharacterDisplayDevice : public DisplayDevice {
 public:
  void DisplayTime(long long seconds) override;
  void DisplayString(String text) override;
  void DisplayPhase(String name) override;
  void DisplaySignalSetting(int flashing, SignalSetting::eFaceState state) override;
  void DisplayTrafficStream(String name, SignalSetting setting) override;
  // Writes nothing: the console has no picture of the whole intersection.
  void DisplayIntersection(const Intersection* ix) override;
};

#endif  // JUNCTRA_DISPDEVC_H
