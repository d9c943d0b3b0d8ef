/*
 * Follows a detection from a TrafficStream to the phases that serve it. A stopped stream marks
 * itself as needing service and sends a request to each responding phase, which remembers the last
 * one; a moving stream only writes a notice. Steady green removes the mark again. The tests read
 * the result from the stream's mark, the phases' last requests and the captured console output.
 */
#include "code/traffic.h"

#include <gtest/gtest.h>

#include <string>

#include "code/detreq.h"
#include "code/outfmt.h"
#include "code/phase.h"
#include "code/siglist.h"
#include "tests/testutil.h"

namespace {

const std::string kNotice = std::string(outfmt::kNotice) + "\n";

// S is served by Both and by OnlyS, T by Both; U by no phase.
const char kStreams[] =
    "3\nS\nT\nU\n3\n"
    "Both\n5 5\ngreen\ngreen\nred\n"
    "OnlyS\n5 5\ngreen\nred\nred\n"
    "None\n5 5\nred\nred\nred\n";

// Positions in the text above, used as indexes for Stream and GetPhase; both lists must keep the
// order of their sections.
enum { kS, kT, kU };
enum { kBoth, kOnlyS, kNone };

// What the detection drew. The notice is a line like any other: one write, at its end.
std::string Detect(TrafficStream* stream) {
  CapturedOutput output;
  stream->Receive(DetectorRequest());
  // A quiet detection makes no write and a notice makes one. Together with the text comparison in
  // the callers, this shows that the notice and its line end are not written separately.
  EXPECT_LE(output.Writes().size(), 1u);
  return output.Text();
}

TEST(TrafficStreamTest, MovingStreamWritesTheNoticeAndChangesNothing) {
  const struct {
    SignalSetting setting;
    bool moving;
  } kCases[] = {
      {SignalFace::sf_green, true},       {SignalFace::sf_amber, true},
      {SignalFace::sf_flash_red, true},   {SignalFace::sf_flash_amber, true},
      {SignalFace::sf_flash_green, true}, {SignalFace::sf_red, false},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(SettingName(row.setting));
    // Marks and last requests persist, so each row starts from a new junction.
    Junction junction(kStreams);
    TrafficStream* stream = junction.Stream(kS);
    stream->Activate(row.setting);
    // Only steady red counts as stopped; flashing red is already a moving setting.
    EXPECT_EQ(row.moving, static_cast<bool>(stream->IsActive()));
    // The call to Detect performs the detection here, and the checks below look at its effects.
    EXPECT_EQ(row.moving ? kNotice : "", Detect(stream));
    EXPECT_EQ(!row.moving, static_cast<bool>(stream->NeedsService()));
    EXPECT_EQ(row.moving ? nullptr : stream,
              junction.GetPhase(kBoth)->GetLastRequest().GetStream());
  }
}

TEST(TrafficStreamTest, StoppedStreamMarksItselfAndTellsEveryRespondingPhase) {
  Junction junction(kStreams);
  TrafficStream* stream = junction.Stream(kS);
  EXPECT_EQ("", Detect(stream));
  EXPECT_TRUE(stream->NeedsService());
  for (unsigned phase : {kBoth, kOnlyS}) {
    const PhaseRequest& request = junction.GetPhase(phase)->GetLastRequest();
    EXPECT_EQ(stream, request.GetStream()) << phase;
    EXPECT_TRUE(request.IsNeedService()) << phase;
  }
  EXPECT_EQ(nullptr, junction.GetPhase(kNone)->GetLastRequest().GetStream());
}

TEST(TrafficStreamTest, StreamThatNoPhaseServesIgnoresTheDetection) {
  Junction junction(kStreams);
  // U is red in all three phases, so there is no one to tell, and the stream does not even mark
  // itself.
  TrafficStream* stream = junction.Stream(kU);
  EXPECT_EQ("", Detect(stream));
  EXPECT_FALSE(stream->NeedsService());
  EXPECT_EQ(nullptr, junction.GetPhase(kNone)->GetLastRequest().GetStream());
}

TEST(TrafficStreamTest, RepeatedDetectionsTellThePhasesAgain) {
  Junction junction(kStreams);
  Phase* both = junction.GetPhase(kBoth);
  Detect(junction.Stream(kS));
  Detect(junction.Stream(kT));
  // Makes sure that T has replaced S in the phase. Otherwise the last check would also pass if the
  // second detection of S reached no phase.
  ASSERT_EQ(junction.Stream(kT), both->GetLastRequest().GetStream());
  Detect(junction.Stream(kS));
  EXPECT_EQ(junction.Stream(kS), both->GetLastRequest().GetStream());
}

TEST(TrafficStreamTest, SteadyGreenClearsTheMarkAndTellsOnlyPhasesThatLastHeardFromIt) {
  Junction junction(kStreams);
  TrafficStream* stream = junction.Stream(kS);
  Detect(stream);
  Detect(junction.Stream(kT));  // Both now last heard from T, OnlyS still from S
  stream->Activate(SignalFace::sf_green);
  EXPECT_FALSE(stream->NeedsService());
  EXPECT_TRUE(junction.Stream(kT)->NeedsService());
  // The phase last heard from T, so the clearing of S must not overwrite T's request, which is
  // still waiting.
  EXPECT_EQ(junction.Stream(kT), junction.GetPhase(kBoth)->GetLastRequest().GetStream());
  EXPECT_EQ(stream, junction.GetPhase(kOnlyS)->GetLastRequest().GetStream());
}

TEST(TrafficStreamTest, EverySettingButSteadyGreenKeepsTheMark) {
  // Flashing green and amber count as moving in the first test, yet they do not clear a mark set
  // earlier: moving and having been served are separate conditions.
  const SignalSetting kKeeping[] = {SignalFace::sf_flash_green, SignalFace::sf_amber,
                                    SignalFace::sf_red, SignalFace::sf_flash_red,
                                    SignalFace::sf_flash_amber};
  for (const SignalSetting& setting : kKeeping) {
    Junction junction(kStreams);
    TrafficStream* stream = junction.Stream(kS);
    // The stream has to be marked while it is stopped, since a detection after the setting changes
    // could draw only the notice.
    Detect(stream);
    stream->Activate(setting);
    EXPECT_TRUE(stream->NeedsService()) << SettingName(setting);
  }
}

}  // namespace
