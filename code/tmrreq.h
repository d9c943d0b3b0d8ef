#ifndef JUNCTRA_TMRREQ_H
#define JUNCTRA_TMRREQ_H

// The timer's notice to the phase whose interval it timed.
class TimerRequest {
 public:
  enum TimerRequestType {
    None = 0,           // no notice; a phase ignores it
    Terminate = 1,      // the scenario was exhausted when the interval began
    ReachedTarget = 2,  // the interval is over
  };

  TimerRequest();
  explicit TimerRequest(TimerRequestType type);

  TimerRequestType GetType() const { return f_type; }

 private:
  TimerRequestType f_type;
};

#endif  // JUNCTRA_TMRREQ_H
