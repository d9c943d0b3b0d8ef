#ifndef JUNCTRA_PHASELST_H
#define JUNCTRA_PHASELST_H

#include "jassert.h"
#include "phvector.h"

// The responding phases of one traffic stream, in the order they were appended (file
// order). The list owns its array only; the phases belong to the phase queue.
class PhaseList {
 public:
  PhaseList() : f_vector(new PhaseVector) {}
  ~PhaseList() { Clear(); }
  PhaseList(const PhaseList&) = delete;
  PhaseList& operator=(const PhaseList&) = delete;

  void Clear();
  // Adds `phase` at the end, also when it is already there.
  void Append(Phase* phase);
  // Takes every entry of `phase` out; the others keep their order. Returns how many
  // there were.
  unsigned int Remove(Phase* phase);
  // Takes every entry out; the array stays.
  void RemoveAll();

  // These assert that the list has its array. Inline: every detection and every steady
  // green walks a stream's list.
  PhaseIterator Begin() const {
    JUNCTRA_ASSERT(f_vector);
    return PhaseIterator(f_vector->data());
  }
  PhaseIterator End() const {
    JUNCTRA_ASSERT(f_vector);
    return PhaseIterator(f_vector->data() + f_vector->size());
  }
  unsigned int GetSize() const;

 private:
  PhaseVector* f_vector;
};

#endif  // JUNCTRA_PHASELST_H
