#include "phaseq.h"

#include <algorithm>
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
  const std::size_t found = f_demand.FirstAfter(static_cast<std::size_t>(current - Begin()));
  return found == PhaseDemand::kNone ? Following(current) : PhaseIterator(f_vector->data() + found);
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

void PhaseDemand::Reset(std::size_t count) {
  f_tree.assign(count + 1, 0);
  f_has_demand.assign(count, false);
  f_total = 0;
}

void PhaseDemand::Set(std::size_t position, bool has_demand) {
  JUNCTRA_ASSERT(position < f_has_demand.size());
  if (f_has_demand[position] == has_demand) return;
  f_has_demand[position] = has_demand;
  f_total = has_demand ? f_total + 1 : f_total - 1;
  for (std::size_t i = position + 1; i < f_tree.size(); i += i & (~i + 1)) {
    f_tree[i] = has_demand ? f_tree[i] + 1 : f_tree[i] - 1;
  }
}

std::size_t PhaseDemand::CountBefore(std::size_t position) const {
  std::size_t count = 0;
  for (std::size_t i = position; i > 0; i -= i & (~i + 1)) count += f_tree[i];
  return count;
}

std::size_t PhaseDemand::FindRank(std::size_t rank) const {
  std::size_t step = 1;
  while (step * 2 < f_tree.size()) step *= 2;
  // Descends the tree: `position` ends as the number of positions holding at most
  // `rank` phases with demand, which is the position sought.
  std::size_t position = 0;
  for (; step > 0; step /= 2) {
    if (position + step < f_tree.size() && f_tree[position + step] <= rank) {
      position += step;
      rank -= f_tree[position];
    }
  }
  return position;
}

std::size_t PhaseDemand::FirstAfter(std::size_t position) const {
  const std::size_t up_to_position = CountBefore(position + 1);
  if (up_to_position < f_total) return FindRank(up_to_position);
  if (f_total == 0) return kNone;
  // None after `position`: wrap to the first, unless that is `position` itself.
  const std::size_t first = FindRank(0);
  return first == position ? kNone : first;
}
