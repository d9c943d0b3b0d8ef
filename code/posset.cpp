#include "posset.h"

#include "jassert.h"

namespace {

// The lowest set bit of `i`: the width of the range that f_tree[i] counts.
std::size_t LowBit(std::size_t i) { return i & (~i + 1); }

}  // namespace

void PositionSet::Reset(std::size_t count) {
  f_tree.assign(count + 1, 0);
  f_member.assign(count, false);
  f_total = 0;
}

void PositionSet::Append(bool member) {
  if (f_tree.empty()) f_tree.push_back(0);
  const std::size_t index = f_tree.size();
  // The new node counts the range (index - LowBit(index), index], which holds the new
  // position and members already counted elsewhere.
  const std::size_t earlier = CountBefore(index - 1) - CountBefore(index - LowBit(index));
  f_tree.push_back(static_cast<unsigned int>(earlier + (member ? 1 : 0)));
  f_member.push_back(member);
  if (member) ++f_total;
}

void PositionSet::Set(std::size_t position, bool member) {
  JUNCTRA_ASSERT(position < f_member.size());
  if (f_member[position] == member) return;
  f_member[position] = member;
  f_total = member ? f_total + 1 : f_total - 1;
  for (std::size_t i = position + 1; i < f_tree.size(); i += LowBit(i)) {
    f_tree[i] = member ? f_tree[i] + 1 : f_tree[i] - 1;
  }
}

std::size_t PositionSet::CountBefore(std::size_t position) const {
  std::size_t count = 0;
  for (std::size_t i = position; i > 0; i -= LowBit(i)) count += f_tree[i];
  return count;
}

std::size_t PositionSet::FindRank(std::size_t rank) const {
  std::size_t step = 1;
  while (step * 2 < f_tree.size()) step *= 2;
  // Descends the tree: `position` ends as the number of positions that hold at most
  // `rank` members, which is the position of the member sought.
  std::size_t position = 0;
  for (; step > 0; step /= 2) {
    if (position + step < f_tree.size() && f_tree[position + step] <= rank) {
      position += step;
      rank -= f_tree[position];
    }
  }
  return position;
}

std::size_t PositionSet::NextAfter(std::size_t position) const {
  const std::size_t before = position == kNone ? 0 : CountBefore(position + 1);
  return before < f_total ? FindRank(before) : kNone;
}
