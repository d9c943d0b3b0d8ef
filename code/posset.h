#ifndef JUNCTRA_POSSET_H
#define JUNCTRA_POSSET_H

#include <cstddef>
#include <vector>

// A set of positions 0 .. GetSize() - 1, kept as a Fenwick tree of 0/1 counts: adding or
// taking out a position and finding the first member after a position each cost
// O(log n), so that a search over many positions of which few are members does not visit
// the others. The phase queue keeps its phases with demand in one, the event manager a
// name's detectors that can use a detection.
class PositionSet {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // `count` positions, none a member.
  void Reset(std::size_t count);
  // One more position at the end.
  void Append(bool member);
  void Set(std::size_t position, bool member);

  std::size_t GetSize() const { return f_member.size(); }
  bool Has(std::size_t position) const { return f_member[position]; }
  // The first member after `position`; with kNone, the first member of all. kNone when
  // there is none.
  std::size_t NextAfter(std::size_t position) const;

 private:
  // How many members lie before `position`.
  std::size_t CountBefore(std::size_t position) const;
  // The member that has `rank` members before it; rank must be below f_total.
  std::size_t FindRank(std::size_t rank) const;

  std::vector<unsigned int> f_tree;  // f_tree[i] counts the members in (i - lowbit(i), i]
  std::vector<bool> f_member;
  std::size_t f_total = 0;
};

#endif  // JUNCTRA_POSSET_H
