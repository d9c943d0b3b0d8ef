/*
 * Checks that removing a phase from a list takes out each of its entries and keeps the others in
 * order, with lists written as strings of phase letters.
 */
#include "code/phaselst.h"

#include <gtest/gtest.h>

#include <string>

#include "code/phase.h"
#include "tests/testutil.h"

namespace {

TEST(PhaseListTest, RemoveTakesOutEveryEntryOfThePhaseAndKeepsTheOrder) {
  const struct {
    const char* behaviour;
    const char* before;  // phases by letter, in list order
    char removed;
    const char* after;
  } kCases[] = {
      {"phase held twice", "ABA", 'A', "B"},
      {"last phase", "ABC", 'C', "AB"},
      {"phase not in the list", "AB", 'C', "AB"},
      {"only phase", "A", 'A', ""},
      {"empty list", "", 'A', ""},
      {"order of the others kept", "ABCAB", 'A', "BCB"},
  };
  Junction junction("0\n3\nA\n1 1\nB\n1 1\nC\n1 1\n");
  // 'A' is position 0 in the junction, 'B' 1 and 'C' 2, and the phases carry the same letters as
  // names.
  auto phase_of = [&junction](char letter) {
    return junction.GetPhase(static_cast<unsigned>(letter - 'A'));
  };
  for (const auto& row : kCases) {
    // The rows share the junction's phases, so removing one must drop the entry and leave the
    // phase itself alive.
    PhaseList list;
    for (const char* letter = row.before; *letter; ++letter) list.Append(phase_of(*letter));
    ASSERT_EQ(std::string(row.before).size(), list.GetSize()) << "appending keeps duplicates";
    list.Remove(phase_of(row.removed));
    std::string after;
    for (PhaseIterator phase = list.Begin(); phase < list.End(); ++phase) {
      after += phase->GetName().data();
    }
    EXPECT_EQ(row.after, after) << row.behaviour;
  }
}

}  // namespace
