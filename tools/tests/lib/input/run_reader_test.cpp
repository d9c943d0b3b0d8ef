// junctra's standard output taken apart: the lines of its output format, and every line
// junctra does not write refused where it stands.
#include "tools/lib/input/run_reader.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "code/outfmt.h"
#include "code/siglist.h"
#include "tools/tests/support/read_run.h"

namespace junctra::tools {
namespace {

// Detections are kept in a list of their own and point to a heading by its index, counted from 0.
// X is not among the streams N and E, yet its detection is kept: a detection may name a stream the
// headings do not list.
TEST(RunLogTest, TakesHeadingsStreamsAndDetectionsApart) {
  const RunLog log = ReadRun(kTwoStreamRun);
  EXPECT_EQ((std::vector<std::string>{"N", "E"}), log.streams);
  ASSERT_EQ(6u, log.headings.size());
  EXPECT_EQ("Night", log.headings[5].phase);
  EXPECT_EQ(40, log.headings[5].time);
  EXPECT_TRUE(log.headings[5].settings[0] == SignalFace::sf_flash_amber);
  EXPECT_TRUE(log.headings[5].settings[1] == SignalFace::sf_flash_red);
  ASSERT_EQ(6u, log.detections.size());
  EXPECT_EQ("X", log.detections[3].stream);
  EXPECT_EQ(3u, log.detections[3].heading);
  EXPECT_EQ(17, log.detections[3].line);
}

// Lines laid out from the output format's one definition, as the console device writes
// them: a time padded to the time width, the separator, and the texts.
std::string Timed(long long time, const std::string& text) {
  std::string digits = std::to_string(time);
  // A time as wide as the field or wider goes out unpadded. The comparison also keeps the unsigned
  // subtraction from wrapping around.
  if (digits.size() < outfmt::kTimeWidth) digits.insert(0, outfmt::kTimeWidth - digits.size(), ' ');
  return digits + outfmt::kTimeSeparator + text + "\n";
}

std::string StreamLine(const std::string& name, bool flashing, const char* colour) {
  // The flashing text goes between the name and the colour, so a steady and a flashing signal
  // share the same colour word.
  return std::string(outfmt::kStreamPrefix) + name + outfmt::kStreamIs +
         (flashing ? outfmt::kFlashing : "") + colour + "\n";
}

TEST(RunLogTest, ReadsTheLinesOfTheOutputFormat) {
  // Both headings name P because a second heading under another name than the first is refused, as
  // a case further down shows. The detection carries the same time as the heading before it, the
  // latest stamp it may have there. The notice after it adds no record of its own.
  const std::string run =
      Timed(7, "P") + StreamLine("A", true, outfmt::kGreen) +
      StreamLine("B", false, outfmt::kAmber) + Timed(12345, "P") +
      StreamLine("A", false, outfmt::kRed) + StreamLine("B", true, outfmt::kRed) +
      Timed(12345, std::string(outfmt::kDetection) + "A") + outfmt::kNotice + "\n";
  const RunLog log = ReadRun(run);
  EXPECT_EQ((std::vector<std::string>{"A", "B"}), log.streams);
  ASSERT_EQ(2u, log.headings.size());
  EXPECT_EQ(7, log.headings[0].time);
  EXPECT_EQ("P", log.headings[0].phase);
  EXPECT_TRUE(log.headings[0].settings[0] == SignalFace::sf_flash_green);
  EXPECT_TRUE(log.headings[0].settings[1] == SignalFace::sf_amber);
  EXPECT_TRUE(log.headings[1].settings[0] == SignalFace::sf_red);
  EXPECT_TRUE(log.headings[1].settings[1] == SignalFace::sf_flash_red);
  ASSERT_EQ(1u, log.detections.size());
  EXPECT_EQ(12345, log.detections[0].time);
  EXPECT_EQ(12345, log.detections[0].due);
  EXPECT_EQ("A", log.detections[0].stream);
  // Index 1 is the second heading, the one the detection's line follows.
  EXPECT_EQ(1u, log.detections[0].heading);
}

TEST(RunLogTest, ReadsTheLatestTimeJunctrasClockShows) {
  // This is the largest signed 64-bit value. One second more is refused among the cases of
  // RejectsWhatJunctraDoesNotWrite.
  const RunLog log = ReadRun("9223372036854775807 : P\n\tTraffic Stream: A is Red\n");
  ASSERT_EQ(1u, log.headings.size());
  EXPECT_EQ(LLONG_MAX, log.headings[0].time);
}

// A phase's name can make its heading look just like a detection. What differs here is the line
// after it: a stream line stands under each of the first two, the notice under the last.
TEST(RunLogTest, APhaseNamedLikeADetectionIsAHeading) {
  const RunLog log = ReadRun(
      "   0 : Vehicle Waiting on Godot\n\tTraffic Stream: A is Red\n"
      "   0 : Vehicle Waiting on Godot\n\tTraffic Stream: A is Green\n"
      "   0 : Vehicle Waiting on A\n\tStream is already active -- ignoring request\n");
  EXPECT_EQ(2u, log.headings.size());
  ASSERT_EQ(1u, log.detections.size());
  EXPECT_EQ("A", log.detections[0].stream);
}

TEST(RunLogTest, RejectsWhatJunctraDoesNotWrite) {
  const char kHeading[] = "   0 : P\n\tTraffic Stream: A is Red\n";
  const struct {
    std::string text;
    const char* error;
  } kCases[] = {
      {"", "no phase heading: is this junctra's standard output?"},
      {"Cannot Open Intersection Configuration File\n",
       "line 1: not a line of junctra's standard output"},
      {"11529215046068469760 : p\n", "line 1: a time later than junctra's clock can show"},
      {"9223372036854775808 : p\n", "line 1: a time later than junctra's clock can show"},
      {"  00 : P\n", "line 1: not a line of junctra's standard output"},
      {"0 : P\n", "line 1: not a line of junctra's standard output"},
      {std::string(200, '\0'), "line 1: longer than any line junctra writes"},
      {std::string(kHeading) + std::string(LongestRunLine(), 'x') + "x\n",
       "line 3: longer than any line junctra writes"},
      {std::string(kHeading) + "\tStream is already active -- ignoring request\n",
       "line 3: a notice that follows no detection"},
      {std::string(kHeading) +
           "   0 : P\n\tTraffic Stream: A is Red\n   5 : Vehicle Waiting on A\n",
       "line 5: a detection stamped after its interval's start"},
      {std::string(kHeading) + "   0 : P\n\tTraffic Stream: A is Purple\n",
       "line 4: a stream line without a signal junctra shows"},
      {std::string(kHeading) + "   0 : P\n\tTraffic Stream: B is Red\n",
       "line 4: the streams differ from those under the first heading"},
      {std::string(kHeading) + "   0 : P\n   5 : Q\n\tTraffic Stream: A is Red\n",
       "line 3: the heading lists fewer streams than the first one"},
      {std::string(kHeading) + "   0 : Q\n\tTraffic Stream: A is Red\n",
       "line 3: the phase's green starts under another name than its change"},
      {"   9 : P\n\tTraffic Stream: A is Red\n   5 : P\n\tTraffic Stream: A is Red\n",
       "line 3: the time goes back"},
  };
  for (const auto& test : kCases) {
    // Log and error are new for each case, so nothing left by an earlier text can pass for this
    // one's result.
    RunLog log;
    std::string error;
    std::istringstream in(test.text);
    EXPECT_FALSE(ReadRunLog(in, &log, &error)) << test.text;
    EXPECT_EQ(test.error, error) << test.text;
  }
}

}  // namespace
}  // namespace junctra::tools
