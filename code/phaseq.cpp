#include "phaseq.h"

#include <algorithm>
#include <cstddef>
#include <istream>

#include "delptr.h"
#include "jassert.h"
#include "phase.h"
#include "phconfig.h"
#include "traffic.h"
#include "trafflst.h"

PhaseQueue::PhaseQueue(std::istream& in, TrafficStreamList* streams, Intersection* intersection)
    : f_vector(nullptr), f_intersection(intersection) {
  const unsigned int count = ReadSectionCount(in);
  f_vector = new PhaseVector;
  f_vector->reserve(std::min(count, kMaxReservedFromCount));
  // Positions are kept as indices while the array may still grow.
  std::size_t initial = static_cast<std::size_t>(-1);
  for (unsigned int i = 0; i < count; ++i) {
    PhaseConfiguration record(streams, intersection);
    if (!in) break;
    in >> record;
    f_vector->push_back(new Phase(record));
    if (record.IsInitial()) initial = f_vector->size() - 1;
  }
  f_initial = initial < f_vector->size() ? PhaseIterator(f_vector->data() + initial) : End();
  f_demand.Reset(f_vector->size());
  for (std::size_t position = 0; position < f_vector->size(); ++position) {
    (*f_vector)[position]->JoinDemand(&f_demand, position);
  }
}

PhaseIterator PhaseQueue::Initial() { return f_initial == End() ? Begin() : f_initial; }

PhaseIterator PhaseQueue::Begin() {
  JUNCTRA_ASSERT(f_vector);
  return PhaseIterator(f_vector->data());
}

PhaseIterator PhaseQueue::End() {
  JUNCTRA_ASSERT(f_vector);
  return PhaseIterator(f_vector->data() + f_vector->size());
}

unsigned int PhaseQueue::GetSize() const {
  return f_vector ? static_cast<unsigned int>(f_vector->size()) : 0;
}

int PhaseQueue::IsValid() const { return f_vector && !f_vector->empty(); }

int PhaseQueue::HasNegativeTime() const {
  JUNCTRA_ASSERT(f_vector);
  return std::any_of(f_vector->begin(), f_vector->end(), [](const Phase* phase) {
    return phase->GetMinGreen() < 0 || phase->GetMinAmber() < 0;
  });
}

PhaseIterator PhaseQueue::Following(PhaseIterator position) {
  ++position;
  return position == End() ? Begin() : position;
}

PhaseIterator PhaseQueue::GetNextActivePhase(PhaseIterator current) {
  const std::size_t position = static_cast<std::size_t>(current - Begin());
  std::size_t found = f_demand.NextAfter(position);
  // None after the current phase: wrap to the first, which may be the current one itself.
  if (found == PositionSet::kNone) found = f_demand.NextAfter(PositionSet::kNone);
  if (found == PositionSet::kNone || found == position) return Following(current);
  return PhaseIterator(f_vector->data() + found);
}

void PhaseQueue::Clear() {
  if (!f_vector) return;
  for (Phase* phase : *f_vector) phase->JoinDemand(nullptr, 0);
  f_demand.Reset(0);
  // Each phase takes itself out of its streams' lists as it goes, and a stream that many
  // phases serve would be scanned once for each of them. All phases share one stream list
  // and go together here, so the lists are emptied first.
  if (!f_vector->empty()) {
    const TrafficStreamList* streams = f_vector->front()->GetTrafficStreamList();
    for (TrafficStreamListIterator stream = streams->Begin(); stream < streams->End(); ++stream) {
      stream->RemoveAllRespondingPhases();
    }
  }
  std::for_each(f_vector->begin(), f_vector->end(), DeletePointer<Phase>());
  delete f_vector;
  f_vector = nullptr;
}
