#include "code/phaseq.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/detreq.h"
#include "code/phase.h"
#include "code/siglist.h"
#include "code/traffic.h"
#include "tests/testutil.h"

namespace {

// Streams S0, S1, S2; phase Pi turns stream Si steady green and holds the others red.
const char kThreePhases[] =
    "3\nS0\nS1\nS2\n3\n"
    "P0\n5 5\ngreen\nred\nred\n"
    "P1\n5 5\nred\ngreen\nred\n"
    "P2\n5 5\nred\nred\ngreen\n";

TEST(PhaseQueueTest, NextPhaseIsTheFirstLaterOneWithDemandElseSimplyTheNext) {
  const struct {
    const char* behaviour;
    unsigned current;
    std::vector<unsigned> detected;  // streams that report a waiting vehicle
    std::vector<unsigned> moving;    // of those, streams shown amber afterwards
    unsigned next;
  } kCases[] = {
      {"skips a later phase without demand", 0, {2}, {}, 2},
      {"takes the first later phase with demand", 0, {1, 2}, {}, 1},
      {"never chooses the current phase", 0, {0}, {}, 1},
      {"passes over the current phase's own demand", 0, {0, 2}, {}, 2},
      {"wraps to the first phase", 2, {0}, {}, 0},
      {"wraps past earlier demand in cyclic order", 1, {0, 2}, {}, 2},
      {"no demand: the next phase", 0, {}, {}, 1},
      {"no demand: wraps from the last", 2, {}, {}, 0},
      {"demand on a moving stream does not count", 0, {2}, {2}, 1},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.behaviour);
    Junction junction(kThreePhases);
    for (unsigned stream : row.detected) junction.Stream(stream)->Receive(DetectorRequest());
    for (unsigned stream : row.moving) junction.Stream(stream)->Activate(SignalFace::sf_amber);
    EXPECT_EQ(junction.Position(row.next),
              junction.phases->GetNextActivePhase(junction.Position(row.current)));
  }
}

TEST(PhaseQueueTest, QueueOfOnePhaseAlwaysReturnsIt) {
  Junction junction("1\nS\n1\nOnly\n5 5\ngreen\n");
  const PhaseIterator only = junction.Position(0);
  EXPECT_EQ(only, junction.phases->GetNextActivePhase(only));
  junction.Stream(0)->Receive(DetectorRequest());
  ASSERT_TRUE(only->NeedsService());
  EXPECT_EQ(only, junction.phases->GetNextActivePhase(only));
}

TEST(PhaseQueueTest, InitialPhaseIsTheLastMarkedOrTheFirst) {
  const struct {
    const char* marks;  // per phase: '*' marked initial, '-' not
    unsigned initial;
  } kCases[] = {
      {"---", 0}, {"-*-", 1}, {"*-*", 2}, {"**-", 1}, {"***", 2}, {"-", 0}, {"*", 0},
  };
  for (const auto& row : kCases) {
    std::string text = "0\n" + std::to_string(std::string(row.marks).size()) + "\n";
    for (const char* mark = row.marks; *mark; ++mark) {
      text += std::string("Phase\n") + (*mark == '*' ? "*\n" : "") + "5 5\n";
    }
    Junction junction(text);
    ASSERT_FALSE(junction.ReadFailed()) << text;
    EXPECT_EQ(junction.Position(row.initial), junction.phases->Initial()) << row.marks;
  }
}

}  // namespace
