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

void PhaseList::Remove(Phase* phase) {
  JUNCTRA_ASSERT(f_vector);
  f_vector->erase(std::remove(f_vector->begin(), f_vector->end(), phase), f_vector->end());
}

void PhaseList::RemoveAll() {
  JUNCTRA_ASSERT(f_vector);
  f_vector->clear();
}

unsigned int PhaseList::GetSize() const {
  JUNCTRA_ASSERT(f_vector);
  return static_cast<unsigned int>(f_vector->size());
}
