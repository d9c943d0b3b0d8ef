/*
 * Builds small junctions from configuration text and checks what their phases draw, how far a
 * cycle moves the simulated clock and which detections count as demand. Activate walks a whole
 * cycle before it returns, so a test captures the output around the call and looks at the clock
 * and the phase afterwards. theTimer is shared and keeps running from test to test, so times are
 * compared with a start read just before the walk.
 */
#include "code/phase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/detreq.h"
#include "code/globals.h"
#include "code/outfmt.h"
#include "code/siglist.h"
#include "code/traffic.h"
#include "tests/testutil.h"

namespace {

// One phase display: its time after the walked phase began, the name, and what streams
// A, B, C and D show.
struct Drawing {
  // In seconds, added to the start time to give the stamp on the heading line.
  long long after;
  const char* phase;
  std::vector<const char*> signals;
};

// Signals are matched to stream names by position, so a drawing may list at most four.
std::string Expected(long long start, const std::vector<Drawing>& drawings) {
  static const char* const kStreams[] = {"A", "B", "C", "D"};
  std::string text;
  for (const Drawing& drawing : drawings) {
    text += Stamp(start + drawing.after) + drawing.phase + "\n";
    for (std::size_t stream = 0; stream < drawing.signals.size(); ++stream) {
      text += outfmt::kStreamPrefix + std::string(kStreams[stream]) + outfmt::kStreamIs +
              drawing.signals[stream] + "\n";
    }
  }
  return text;
}

TEST(PhaseTest, WalkShowsAmberOnlyForMovingStreamsThePhaseSetsSteadyRed) {
  // Each walk draws twice: first with the stopping streams at amber, then with the phase's own
  // settings. In the first row A and B are green and must become red, so they show amber at 0 and
  // red at 3, the minimum amber time of "Next". Where nothing stops there is no wait and both
  // drawings carry the same time; B in "Keep" turns amber only in the second one, as a setting of
  // that phase.
  const struct {
    const char* behaviour;
    const char* before;  // the phase that runs first; every stream starts steady red
    const char* walked;  // the phase whose cycle is drawn
    std::vector<Drawing> drawings;
  } kCases[] = {
      {"moving streams set steady red stop in one amber interval",
       "Start\n5 2\ngreen\ngreen\ngreen\nred\n",
       "Next\n7 3\nred\nred\ngreen\nred\n",
       {{0, "Next", {"Amber", "Amber", "Green", "Red"}},
        {3, "Next", {"Red", "Red", "Green", "Red"}}}},
      {"no amber when nothing stops",
       "Start\n5 2\ngreen\ngreen\ngreen\nred\n",
       "Keep\n7 3\ngreen\namber\nflash green\nred\n",
       {{0, "Keep", {"Green", "Green", "Green", "Red"}},
        {0, "Keep", {"Green", "Amber", "Flashing Green", "Red"}}}},
      {"flashing red counts as moving",
       "Night\n5 2\nflash red\nflash amber\nred\nred\n",
       "Day\n7 3\nred\nred\ngreen\nred\n",
       {{0, "Day", {"Amber", "Amber", "Red", "Red"}}, {3, "Day", {"Red", "Red", "Green", "Red"}}}},
      {"flashing red to flashing red without amber",
       "Night\n5 2\nflash red\nred\nred\nred\n",
       "Still night\n7 3\nflash red\nred\nred\nflash red\n",
       {{0, "Still night", {"Flashing Red", "Red", "Red", "Red"}},
        {0, "Still night", {"Flashing Red", "Red", "Red", "Flashing Red"}}}},
      {"nothing moving, nothing stops",
       "Idle\n5 2\nred\nred\nred\nred\n",
       "Go\n7 3\ngreen\nred\nred\nred\n",
       {{0, "Go", {"Red", "Red", "Red", "Red"}}, {0, "Go", {"Green", "Red", "Red", "Red"}}}},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.behaviour);
    ReceivingIntersection intersection;
    Junction junction(std::string("4\nA\nB\nC\nD\n2\n") + row.before + row.walked,
                      intersection.get());
    ASSERT_FALSE(junction.ReadFailed());
    {
      CapturedOutput ignored;
      // Leaves the streams at the settings of the first phase. This also moves the clock, so the
      // start is read only afterwards.
      junction.GetPhase(0)->Activate();
    }
    const long long start = theTimer.GetCurrentTime();
    CapturedOutput output;
    junction.GetPhase(1)->Activate();
    EXPECT_EQ(Expected(start, row.drawings), output.Text());
    EXPECT_FALSE(junction.GetPhase(1)->IsActive());
    // Every walked phase holds its settings for 7 seconds after its last drawing.
    EXPECT_EQ(start + row.drawings.back().after + 7, theTimer.GetCurrentTime());
  }
}

TEST(PhaseTest, FlashingGreenNeitherRegistersNorCountsAsDemand) {
  Junction flashing_only("1\nA\n1\nFlash\n5 5\nflash green\n");
  flashing_only.Stream(0)->Receive(DetectorRequest());
  EXPECT_FALSE(flashing_only.Stream(0)->NeedsService());
  // A null stream means that the detection never reached the phase.
  EXPECT_EQ(nullptr, flashing_only.GetPhase(0)->GetLastRequest().GetStream());

  // With a second phase that turns the stream steady green the same detection counts, but only for
  // that phase.
  Junction both("1\nA\n2\nFlash\n5 5\nflash green\nSteady\n5 5\ngreen\n");
  both.Stream(0)->Receive(DetectorRequest());
  EXPECT_TRUE(both.Stream(0)->NeedsService());
  EXPECT_FALSE(both.GetPhase(0)->NeedsService());
  EXPECT_TRUE(both.GetPhase(1)->NeedsService());
}

TEST(PhaseTest, NeedsServiceOnlyForAStoppedStreamItTurnsSteadyGreen) {
  Junction junction("2\nA\nB\n1\nGo\n5 5\ngreen\nred\n");
  Phase* phase = junction.GetPhase(0);
  EXPECT_FALSE(phase->NeedsService());
  junction.Stream(1)->Receive(DetectorRequest());
  EXPECT_FALSE(phase->NeedsService()) << "B is not one of the phase's green streams";
  junction.Stream(0)->Receive(DetectorRequest());
  EXPECT_TRUE(phase->NeedsService());
  // The stream was detected while stopped; showing amber makes it moving, and the phase's demand
  // goes without a new detection.
  junction.Stream(0)->Activate(SignalFace::sf_amber);
  EXPECT_FALSE(phase->NeedsService()) << "demand on a moving stream does not count";
}

// Within the first Activate the phase gets a terminate request as its last one. The second call
// must then return at once, with nothing drawn and the clock where it was.
TEST(PhaseTest, PhaseThatPassedTerminateOnIsNeverStartedAgain) {
  ReceivingIntersection intersection;
  Junction junction("1\nA\n1\nGo\n5 2\ngreen\n", intersection.get());
  Phase* phase = junction.GetPhase(0);
  {
    CapturedOutput ignored;
    phase->Activate();
  }
  // Without a terminate request in place, the checks below would not test what the name says.
  ASSERT_TRUE(phase->GetLastRequest().IsTerminate()) << "the scenario is empty";
  const long long after_cycle = theTimer.GetCurrentTime();
  CapturedOutput output;
  phase->Activate();
  EXPECT_EQ("", output.Text());
  EXPECT_EQ(after_cycle, theTimer.GetCurrentTime());
  EXPECT_FALSE(phase->IsActive());
}

TEST(PhaseTest, DisplayOfAnIntersectionWithoutStreamsIsTheHeadingAlone) {
  Junction junction("0\n1\nAlone\n5 5\n");
  CapturedOutput output;
  // The phase was never started: drawing uses the current time and needs no running cycle.
  theDisplay.DrawActivePhase(junction.GetPhase(0));
  EXPECT_EQ(Stamp(theTimer.GetCurrentTime()) + "Alone\n", output.Text());
}

}  // namespace
