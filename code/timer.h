#ifndef JUNCTRA_TIMER_H
#define JUNCTRA_TIMER_H

#include "tmrreq.h"
#include "tmrset.h"

class DisplayDevice;

// The one clock of the simulation (the global theTimer): whole seconds from the start of
// the run, moved only by Start. It never reads a real clock or waits.
//
// Start is re-entrant. It has the event manager replay the interval, moves the clock to
// the interval's end and tells the phase ReachedTarget; the phase may set and start the
// next interval from inside that notice, so everything Start needs afterwards is kept in
// its locals.
class Timer {
 public:
  // Registers the timer with theDisplay, which must already exist.
  Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Prepares the next interval: it ends `setting` seconds after the current time.
  void SetTime(const TimerSetting& setting);
  // Runs the prepared interval; when the scenario held no event as it began, tells the
  // phase Terminate after ReachedTarget.
  void Start();

  long long GetCurrentTime() const { return f_current_time; }
  void DisplayOn(DisplayDevice* device) const;

 private:
  TimerSetting f_setting;
  TimerRequest f_last_request;
  long long f_current_time;
  long long f_target_time;
};

#endif  // JUNCTRA_TIMER_H
