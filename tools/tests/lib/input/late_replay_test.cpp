/*
 * Feeds the seconds at which records are due to the lateness count, which sends one record a
 * second in order of time, and checks the counts and the warning line built from them.
 */
#include "tools/lib/input/late_replay.h"

#include <gtest/gtest.h>

namespace junctra::tools {
namespace {

TEST(LateReplayTest, CountsRecordsPushedPastTheirSecond) {
  const struct {
    std::vector<long long> seconds;
    long long late;
    long long largest_delay;
  } kCases[] = {
      {{}, 0, 0},
      {{0, 1, 2, 5}, 0, 0},
      // Three due at 4 go out at 4, 5 and 6; the one due at 5 waits for 7.
      {{4, 4, 4, 5, 9}, 3, 2},
      {{7, 3, 3}, 1, 1},  // any order
      {{0, 0, 0, 0, 0, 100}, 4, 4},
  };
  for (const auto& c : kCases) {
    const LateReplay replay = CountLateReplay(c.seconds);
    EXPECT_EQ(replay.records, static_cast<long long>(c.seconds.size()));
    // For {7, 3, 3} the second 3 goes out at 4, late by 1, and 7 is on time.
    EXPECT_EQ(replay.late, c.late);
    EXPECT_EQ(replay.largest_delay, c.largest_delay);
  }
  EXPECT_EQ(LateReplayLine(CountLateReplay({1, 2})), "");
  EXPECT_EQ(LateReplayLine(CountLateReplay({4, 4, 4, 5, 9})),
            "junctra replays at most one record a second: 3 of 5 records will go out late, the "
            "latest by 2 s");
}

}  // namespace
}  // namespace junctra::tools
