/*
 * Feeds short texts to the list's constructor and checks the streams built, the state the input is
 * left in and the detectors registered under each name. The registrations live in one event
 * manager that the tests share, so a test that counts detectors depends on earlier lists having
 * taken theirs out when they were destroyed.
 */
#include "code/trafflst.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "code/detect.h"
#include "code/events_c.h"
#include "code/traffic.h"
#include "tests/testutil.h"

namespace {

std::string Names(const TrafficStreamList& streams) {
  std::string names;
  for (TrafficStreamListIterator stream = streams.Begin(); stream < streams.End(); ++stream) {
    names += "[" + std::string(stream->GetName().data()) + "]";
  }
  return names;
}

TEST(TrafficStreamListTest, BuildsStreamsAndRegistersOneDetectorEachInFileOrder) {
  {
    // Only the first Cross gets a phase, so a detection shows which stream it reached.
    Junction junction("3\nCross\nAlong\nCross\n1\nFirst cross\n5 5\ngreen\nred\nred\n");
    EXPECT_EQ("[Cross][Along][Cross]", Names(*junction.streams));

    const std::vector<Detector*> crossing = RealEvents()->GetDetectors("Cross");
    ASSERT_EQ(2u, crossing.size()) << "two streams of one name, two detectors under it";
    EXPECT_EQ(1u, RealEvents()->GetDetectors("Along").size());
    for (Detector* detector : crossing) EXPECT_STREQ("Cross", detector->GetName().data());

    // The second detector goes first: once the first stream has asked for service, a stray hit
    // from the other would not show.
    crossing[1]->Detect();
    EXPECT_FALSE(junction.Stream(0)->NeedsService());
    crossing[0]->Detect();
    EXPECT_TRUE(junction.Stream(0)->NeedsService()) << "the first registered is the first stream";
    EXPECT_FALSE(junction.Stream(2)->NeedsService());
  }
  EXPECT_TRUE(RealEvents()->GetDetectors("Cross").empty());
  EXPECT_TRUE(RealEvents()->GetDetectors("Along").empty());
}

TEST(TrafficStreamListTest, CountOfZeroGivesAnEmptyValidList) {
  std::istringstream in("0\nNot a stream\n");
  TrafficStreamList streams(in);
  EXPECT_TRUE(streams.IsValid());
  EXPECT_EQ(0u, streams.GetSize());
  EXPECT_FALSE(in.fail());
}

TEST(TrafficStreamListTest, FailedReadStillGivesAStreamAndLeavesTheInputFailed) {
  // Three names are promised and one is there: the second read meets the end and still adds a
  // stream, and the third is never begun.
  std::istringstream in("3\nFirst\n");
  TrafficStreamList streams(in);
  EXPECT_TRUE(in.fail());
  EXPECT_EQ("[First][]", Names(streams)) << "the state is tested before each record";
  EXPECT_EQ(1u, RealEvents()->GetDetectors("").size());
}

TEST(TrafficStreamListTest, CountThatCannotBeReadGivesNoStreams) {
  std::istringstream in("many\nFirst\n");
  TrafficStreamList streams(in);
  EXPECT_TRUE(in.fail());
  // Only the input's state tells of the unreadable count.
  EXPECT_TRUE(streams.IsValid());
  EXPECT_EQ(0u, streams.GetSize());
}

}  // namespace
