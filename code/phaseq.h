#ifndef JUNCTRA_PHASEQ_H
#define JUNCTRA_PHASEQ_H

#include <cstddef>
#include <iosfwd>
#include <vector>

#include "phvector.h"

class Intersection;
class TrafficStreamList;

// Which phases of the queue have demand now, by position in file order, kept as a
// Fenwick tree of 0/1 counts so that both a change and the search for the next phase
// with demand cost O(log N). Each phase reports its own changes (Phase::JoinDemand).
class PhaseDemand {
 public:
  static const std::size_t kNone = static_cast<std::size_t>(-1);

  // `count` phases, none with demand.
  void Reset(std::size_t count);
  // Records whether the phase at `position` has demand.
  void Set(std::size_t position, bool has_demand);
  // The first position after `position`, in cyclic order and other than `position`
  // itself, whose phase has demand; kNone when there is none.
  std::size_t FirstAfter(std::size_t position) const;

 private:
  // How many phases before `position` have demand.
  std::size_t CountBefore(std::size_t position) const;
  // The position of the phase with demand that has `rank` others with demand before it.
  std::size_t FindRank(std::size_t rank) const;

  std::vector<unsigned int> f_tree;  // f_tree[i] counts positions (i - lowbit(i), i]
  std::vector<bool> f_has_demand;
  std::size_t f_total = 0;
};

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
  // The phases keep f_demand up to date, so the search costs O(log N), not a question
  // to every phase.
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
  PhaseDemand f_demand;
};

#endif  // JUNCTRA_PHASEQ_H
