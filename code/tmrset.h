#ifndef JUNCTRA_TMRSET_H
#define JUNCTRA_TMRSET_H

class Phase;
class TimerRequest;

// A duration in whole seconds and the phase to notify when it has run out. A plain
// value; the phase is borrowed.
class TimerSetting {
 public:
  TimerSetting() : f_seconds(0), f_phase(nullptr) {}
  explicit TimerSetting(long long seconds) : f_seconds(seconds), f_phase(nullptr) {}

  void SetPhase(Phase* phase) { f_phase = phase; }
  long long GetTime() const { return f_seconds; }
  // Passes the notice on to the phase.
  void Callback(const TimerRequest& request);

 private:
  long long f_seconds;
  Phase* f_phase;
};

#endif  // JUNCTRA_TMRSET_H
