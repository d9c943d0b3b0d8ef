#ifndef JUNCTRA_PHASEQ_H
#define JUNCTRA_PHASEQ_H

#include <iosfwd>

#include "phvector.h"
#include "posset.h"

class Intersection;
class TrafficStreamList;

// All phases of the intersection in file order. The queue builds them from the phase
// section of the configuration file, owns them, knows the phase that starts the run and
// chooses the phase that runs after the current one.
class PhaseQueue {
 public:
  // Reads the phase count, then one phase record per count, testing the input before
  // each record. Each phase registers with the streams it turns steady green.
  PhaseQueue(std::istream& in, TrafficStreamList* streams, Intersection* intersection);
  ~PhaseQueue() { Clear(); }
  PhaseQueue(const PhaseQueue&) = delete;
  PhaseQueue& operator=(const PhaseQueue&) = delete;

  // The last phase marked initial, or the first phase when none is.
  PhaseIterator Initial();
  // These assert that the queue has its array.
  PhaseIterator Begin();
  PhaseIterator End();
  unsigned int GetSize() const;
  // True when the queue holds at least one phase.
  int IsValid() const;
  // True when some phase has a negative minimum green or amber time.
  int HasNegativeTime() const;

  // The first phase after `current`, in cyclic file order, that needs service; when no
  // other phase does, simply the next one. `current` itself is never chosen by demand.
  // Costs O(log N): no phase is asked.
  PhaseIterator GetNextActivePhase(PhaseIterator current);

  // Deletes the phases, which take themselves out of their streams, then the array. The
  // stream list must still exist.
  void Clear();

 private:
  // The position after `position`, wrapping from the last phase to the first.
  PhaseIterator Following(PhaseIterator position);

  PhaseVector* f_vector;
  PhaseIterator f_initial;
  Intersection* f_intersection;
  // The positions of the phases that need service now; each phase keeps its own up to date
  // (Phase::JoinDemand).
  PositionSet f_demand;
};

#endif  // JUNCTRA_PHASEQ_H
