/*
 * Advances simulated time one interval at a time: SetTime fixes the end, and Start replays the
 * events up to it and notifies the phase through the stored setting.
 */
#include "timer.h"

#include "dispdevc.h"
#include "display.h"
#include "events_c.h"
#include "globals.h"

TimerRequest::TimerRequest() : f_type(None) {}

TimerRequest::TimerRequest(TimerRequestType type) : f_type(type) {}

Timer::Timer() : f_current_time(0), f_target_time(0) { theDisplay.Register(this); }

void Timer::SetTime(const TimerSetting& setting) {
  f_setting = setting;
  f_target_time = f_current_time + setting.GetTime();
}

void Timer::Start() {
  EventManagerCLI* events = static_cast<EventManagerCLI*>(EventManager::GetRealManager());
  const int events_were_left = events->FindEventsBetween(f_current_time, f_target_time);
  // The clock moves before the notice, so an interval set from inside it counts from here: after
  // 30 + 5 = 35, a setting of 10 ends at 45.
  f_current_time = f_target_time;
  f_last_request = TimerRequest(TimerRequest::ReachedTarget);
  // The phase may start its next interval from inside this call.
  f_setting.Callback(f_last_request);
  if (!events_were_left) {
    f_last_request = TimerRequest(TimerRequest::Terminate);
    f_setting.Callback(f_last_request);
  }
}

void Timer::DisplayOn(DisplayDevice* device) const { device->DisplayTime(f_current_time); }
