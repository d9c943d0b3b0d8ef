#ifndef JUNCTRA_PHASE_H
#define JUNCTRA_PHASE_H

#include <cstddef>

#include "phasereq.h"
#include "rfstring.h"
#include "tmrset.h"

class DisplayDevice;
class Intersection;
class PhaseConfiguration;
class PositionSet;
class SignalSettingList;
class TimerRequest;
class TrafficStream;
class TrafficStreamList;
class TrafficStreamRequest;

// One signal plan: a name, one setting for every stream of the intersection (the n-th
// setting for the n-th stream), a minimum green and a minimum amber time.
//
// Activate runs the whole cycle before it returns, because the timer replays each
// interval and calls back from inside Start: moving streams that the phase sets steady
// red show amber for the minimum amber time (one interval for all of them, none when
// nothing stops), then every stream gets its setting for the minimum green time.
//
// A phase registers with every stream it turns steady green, so that detections on those
// streams reach it. It needs service while such a stream waits at steady red.
//
// Phases are owned by the phase queue; a phase must go before the stream list does.
class Phase {
 public:
  enum ActiveStateType { Inactive = 0, Transition = 1, Active = 2 };

  // Unusable: fails an assertion.
  Phase();
  explicit Phase(PhaseConfiguration& configuration);
  // An independent inactive copy, registered with the streams like any phase.
  Phase(const Phase& other);
  Phase& operator=(const Phase&) = delete;
  // Unregisters from the streams; the stream list must still exist.
  ~Phase();

  // Does nothing on a phase that is running or that has passed a terminate notice on.
  void Activate();
  int IsActive() const { return f_active != Inactive; }

  // Records the stream as the last one that asked; safe in any state.
  void Receive(const TrafficStreamRequest& request);
  // The end of an interval, or the end of the run, from the timer.
  void Receive(const TimerRequest& request);

  // True when a stream that this phase turns steady green waits at steady red.
  int NeedsService() const { return f_waiting != 0; }
  // A stream that this phase turns steady green starts (`waiting` true) or stops waiting
  // at steady red with its service mark set. The streams keep f_waiting exact, so that
  // NeedsService asks no stream.
  void CountWaiting(bool waiting);
  // The phase reports whether it needs service, whenever that changes, to `demand` at
  // `position` (none when null).
  void JoinDemand(PositionSet* demand, std::size_t position);
  PhaseRequest& GetLastRequest() { return f_last_request; }
  const String& GetName() const { return f_name; }
  TrafficStreamList* GetTrafficStreamList() const { return f_streams; }
  long long GetMinGreen() const { return f_min_green.GetTime(); }
  long long GetMinAmber() const { return f_min_amber.GetTime(); }

  // The name, then every stream of the intersection with its present signal.
  void DisplayOn(DisplayDevice* device) const;

 private:
  // What both the configured phase and a copy are made of; takes `settings`, and registers
  // with the streams.
  Phase(TrafficStreamList* streams, SignalSettingList* settings, long long min_green,
        long long min_amber, Intersection* intersection, const String& name);
  void AddPhaseToStreamRequestList();
  void RemovePhaseFromStreamRequestList();
  void DoTransition();
  void DoActive();
  template <class Visit>
  bool WalkStreams(Visit visit) const;

  TrafficStreamList* f_streams;
  SignalSettingList* f_settings;
  TimerSetting f_min_green;
  TimerSetting f_min_amber;
  Intersection* f_intersection;
  String f_name;
  ActiveStateType f_active;
  PhaseRequest f_last_request;
  // How many of the streams that this phase turns steady green wait at steady red.
  unsigned int f_waiting;
  PositionSet* f_demand;
  std::size_t f_demand_position;
};

#endif  // JUNCTRA_PHASE_H
