#include "code/posset.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The first member after `position` (kNone: from the start) by looking at every one.
std::size_t ScanNextAfter(const std::vector<bool>& members, std::size_t position) {
  const std::size_t start = position == PositionSet::kNone ? 0 : position + 1;
  for (std::size_t i = start; i < members.size(); ++i) {
    if (members[i]) return i;
  }
  return PositionSet::kNone;
}

// Grown by Append and by Reset, changed at random, the set answers as a scan would, at
// sizes around the powers of two where the tree's shape changes.
TEST(PositionSetTest, NextAfterAgreesWithAScanWhateverTheChanges) {
  std::mt19937 random(7);
  for (std::size_t size : {0u, 1u, 2u, 3u, 7u, 8u, 9u, 31u, 64u, 100u}) {
    for (bool appended : {false, true}) {
      SCOPED_TRACE(testing::Message() << size << (appended ? " appended" : " reset"));
      PositionSet set;
      std::vector<bool> members(size, false);
      if (appended) {
        for (std::size_t i = 0; i < size; ++i) {
          members[i] = random() % 3 == 0;
          set.Append(members[i]);
        }
      } else {
        set.Reset(size);
      }
      ASSERT_EQ(size, set.GetSize());
      for (int change = 0; change < 200 && size > 0; ++change) {
        const std::size_t position = random() % size;
        members[position] = random() % 2 == 0;
        set.Set(position, members[position]);
        for (std::size_t from = 0; from < size; ++from) {
          ASSERT_EQ(ScanNextAfter(members, from), set.NextAfter(from)) << from;
        }
        ASSERT_EQ(ScanNextAfter(members, PositionSet::kNone), set.NextAfter(PositionSet::kNone));
      }
    }
  }
}

}  // namespace
