/*
 * Checks which phase a queue picks next and which one it starts with. Junctions are built from
 * configuration text, demand is made by detections on their streams, and the answers are compared
 * as positions in the queue. Fixed cases cover the rules one by one, and a randomized test
 * compares the queue with a plain search over all phases after each change of a stream.
 */
#include "code/phaseq.h"

#include <gtest/gtest.h>

#include <random>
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

// The search starts behind the current phase and goes round the queue. From P1 with demand for P0
// and P2 the order is P2, P0, so P2 is taken although P0 comes first in the file.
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
    // A new junction for each row, so that no demand is carried over.
    Junction junction(kThreePhases);
    for (unsigned stream : row.detected) junction.Stream(stream)->Receive(DetectorRequest());
    // Comes after the detections, so the stream registers its demand at steady red and loses its
    // claim only by moving.
    for (unsigned stream : row.moving) junction.Stream(stream)->Activate(SignalFace::sf_amber);
    EXPECT_EQ(junction.Position(row.next),
              junction.phases->GetNextActivePhase(junction.Position(row.current)));
  }
}

// The phase after the only one is itself, with demand or without.
TEST(PhaseQueueTest, QueueOfOnePhaseAlwaysReturnsIt) {
  Junction junction("1\nS\n1\nOnly\n5 5\ngreen\n");
  const PhaseIterator only = junction.Position(0);
  EXPECT_EQ(only, junction.phases->GetNextActivePhase(only));
  junction.Stream(0)->Receive(DetectorRequest());
  ASSERT_TRUE(only->NeedsService());
  EXPECT_EQ(only, junction.phases->GetNextActivePhase(only));
}

// The queue keeps which phases have demand as streams are marked, moved and served; its
// answer must stay that of asking every phase in turn, whatever happened before.
TEST(PhaseQueueTest, NextPhaseAgreesWithAskingEveryPhaseAfterAnyChanges) {
  // Runs parallel to kWords, so one index gives both the value and its word in the file. Index 1
  // must stay steady green, since the demand check below compares with it.
  const SignalSetting kSettings[] = {SignalFace::sf_red, SignalFace::sf_green, SignalFace::sf_amber,
                                     SignalFace::sf_flash_red};
  const char* const kWords[] = {"red", "green", "amber", "flashing red"};
  // The fixed seed gives the same plans on every run, so a failure can be repeated.
  std::mt19937 random(13);
  for (int plan = 0; plan < 200; ++plan) {
    const unsigned streams = 1 + random() % 5;
    const unsigned phases = 1 + random() % 6;
    // Indexed by phase and then stream, and kept so that the expected answer does not come from
    // the queue's own records.
    std::vector<std::vector<unsigned>> settings(phases, std::vector<unsigned>(streams));
    std::string text = std::to_string(streams) + "\n";
    for (unsigned s = 0; s < streams; ++s) text += "S" + std::to_string(s) + "\n";
    text += std::to_string(phases) + "\n";
    for (unsigned p = 0; p < phases; ++p) {
      text += "P" + std::to_string(p) + "\n5 5\n";
      for (unsigned& setting : settings[p]) {
        setting = random() % 4;
        text += std::string(kWords[setting]) + "\n";
      }
    }
    Junction junction(text);
    ASSERT_FALSE(junction.ReadFailed()) << text;
    // The same junction takes all 40 changes, so demand kept by the queue must stay right through
    // detections and signal changes in any mix.
    for (int change = 0; change < 40; ++change) {
      TrafficStream* stream = junction.Stream(random() % streams);
      if (random() % 2) {
        stream->Receive(DetectorRequest());
      } else {
        stream->Activate(kSettings[random() % 4]);
      }
      const unsigned current = random() % phases;
      // Holds when no phase has demand. With one phase it gives (0 + 1) % 1 = 0, the phase itself,
      // and the loop does not run.
      unsigned expected = (current + 1) % phases;
      // Steps 1 to phases - 1 visit each other phase once and leave out the current one, whose
      // demand must not count.
      for (unsigned step = 1; step < phases; ++step) {
        const unsigned candidate = (current + step) % phases;
        bool demand = false;
        for (unsigned s = 0; s < streams; ++s) {
          // Demand needs all three: the candidate turns the stream steady green, the stream is
          // stopped, and it has an unserved detection.
          demand = demand || (settings[candidate][s] == 1 && !junction.Stream(s)->IsActive() &&
                              junction.Stream(s)->NeedsService());
        }
        if (demand) {
          expected = candidate;
          break;
        }
      }
      ASSERT_EQ(junction.Position(expected),
                junction.phases->GetNextActivePhase(junction.Position(current)))
          << text << "change " << change << ", from P" << current;
    }
  }
}

// Each further mark replaces the one before: "**-" gives position 1 and "*-*" position 2.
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
      // The mark stands on its own line between name and times. All phases share one name, so only
      // the position tells them apart.
      text += std::string("Phase\n") + (*mark == '*' ? "*\n" : "") + "5 5\n";
    }
    Junction junction(text);
    ASSERT_FALSE(junction.ReadFailed()) << text;
    EXPECT_EQ(junction.Position(row.initial), junction.phases->Initial()) << row.marks;
  }
}

}  // namespace
