#ifndef JUNCTRA_PHVECTOR_H
#define JUNCTRA_PHVECTOR_H

#include <cstddef>
#include <vector>

class Phase;

// The growable array of phase pointers behind the phase queue and the phase lists.
typedef std::vector<Phase*> PhaseVector;

// A position in a PhaseVector; `->` reaches the phase stored there.
class PhaseIterator {
 public:
  PhaseIterator() : f_iterator(nullptr) {}
  explicit PhaseIterator(Phase** const& position) : f_iterator(position) {}

  Phase* operator->() const { return *f_iterator; }
  Phase* operator*() const { return *f_iterator; }
  PhaseIterator& operator++() {
    ++f_iterator;
    return *this;
  }

  friend bool operator==(const PhaseIterator& a, const PhaseIterator& b) {
    return a.f_iterator == b.f_iterator;
  }
  friend bool operator!=(const PhaseIterator& a, const PhaseIterator& b) { return !(a == b); }
  friend bool operator<(const PhaseIterator& a, const PhaseIterator& b) {
    return a.f_iterator < b.f_iterator;
  }
  // How many positions `a` lies after `b`, in the same array.
  friend std::ptrdiff_t operator-(const PhaseIterator& a, const PhaseIterator& b) {
    return a.f_iterator - b.f_iterator;
  }

 private:
  Phase** f_iterator;
};

#endif  // JUNCTRA_PHVECTOR_H
