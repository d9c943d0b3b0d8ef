#ifndef JUNCTRA_DISPLAY_H
#define JUNCTRA_DISPLAY_H

#include "rfstring.h"

class DisplayDevice;
class Intersection;
class Phase;
class Timer;
class TrafficStreamList;

// The single point through which the simulation draws (the global theDisplay). It owns
// the device and puts the timer's current simulated time in front of every phase and
// text drawing; the device decides the appearance.
class DisplayManager {
 public:
  DisplayManager();
  ~DisplayManager();
  DisplayManager(const DisplayManager&) = delete;
  DisplayManager& operator=(const DisplayManager&) = delete;

  // Called by the Timer constructor; theTimer registers before main runs.
  void Register(Timer* timer) { f_timer = timer; }
  // Called by the Intersection constructor. Recorded only; no drawing reads it.
  void Register(TrafficStreamList* streams) { f_streams = streams; }
  // Replaces the device, which the manager then owns, before anything is drawn: a tool
  // that runs the controller for its outcome alone draws on a device that writes nothing.
  void SetDevice(DisplayDevice* device);

  void DrawIntersection(const Intersection* ix) const;
  // The time, the phase name, then one line per stream with its present signal.
  void DrawActivePhase(const Phase* phase) const;
  // The time, then `text` as the rest of the line.
  void DrawString(const String& text) const;
  // The notice of a detection that a moving stream ignores, without a time.
  void DrawIgnoredRequest() const;

 private:
  void DrawTime() const;

  Timer* f_timer;
  TrafficStreamList* f_streams;
  DisplayDevice* f_device;
};

#endif  // JUNCTRA_DISPLAY_H
