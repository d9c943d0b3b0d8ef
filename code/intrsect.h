#ifndef JUNCTRA_INTRSECT_H
#define JUNCTRA_INTRSECT_H

#include "phvector.h"

class DisplayDevice;
class IntersectionConfiguration;
class PhaseQueue;
class PhaseRequest;
class TrafficStreamList;

// The one simulated intersection: it owns the traffic streams and the phase queue and
// runs the main loop, one phase cycle after another, until a phase reports that the
// scenario is over. Never copied.
class Intersection {
 public:
  // Takes the stream list and the phase queue from the configuration, which reads the
  // file on the first request; a configuration error ends the run there.
  explicit Intersection(IntersectionConfiguration& configuration);
  // Destroys the phase queue first: a phase takes itself out of its streams' lists.
  ~Intersection();
  Intersection(const Intersection&) = delete;
  Intersection& operator=(const Intersection&) = delete;

  // The main loop; returns when the run has ended.
  void Activate();
  // A phase tells the intersection that the run must end. Called from inside Activate,
  // while that phase is running.
  void Receive(const PhaseRequest& request);

  void DisplayOn(DisplayDevice* device) const;

 private:
  // Counts cycles in a row that neither move the clock from `cycle_start` nor clear a
  // service mark (the count of cleared marks was `marks_cleared` as the cycle began); ends
  // the run with an error once so many have passed that the run can never end.
  void CheckProgress(long long cycle_start, unsigned long long marks_cleared);

  PhaseQueue* f_phases;
  TrafficStreamList* f_streams;
  int f_terminate;
  unsigned long long f_still_cycles;
};

#endif  // JUNCTRA_INTRSECT_H
