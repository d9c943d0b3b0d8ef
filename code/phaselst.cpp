/*
 * Holds one stream's phase pointers in a heap array; after Clear frees it the asserting methods
 * can't be used, whereas RemoveAll leaves an empty array ready for more.
 */
#include "phaselst.h"

#include <algorithm>

#include "jassert.h"

void PhaseList::Clear() {
  delete f_vector;
  f_vector = nullptr;
}

void PhaseList::Append(Phase* phase) {
  JUNCTRA_ASSERT(f_vector);
  f_vector->push_back(phase);
}

unsigned int PhaseList::Remove(Phase* phase) {
  JUNCTRA_ASSERT(f_vector);
  // Kept pointers move forward in order, so removing A from [A, B, A] keeps one and leaves a tail
  // of two to count and erase.
  const auto kept_end = std::remove(f_vector->begin(), f_vector->end(), phase);
  const auto removed = static_cast<unsigned int>(f_vector->end() - kept_end);
  f_vector->erase(kept_end, f_vector->end());
  return removed;
}

void PhaseList::RemoveAll() {
  JUNCTRA_ASSERT(f_vector);
  f_vector->clear();
}

unsigned int PhaseList::GetSize() const {
  JUNCTRA_ASSERT(f_vector);
  return static_cast<unsigned int>(f_vector->size());
}
