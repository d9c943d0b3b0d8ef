#include "code/dispdevc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "code/globals.h"
#include "code/siglist.h"
#include "tests/testutil.h"

namespace {

TEST(CharacterDisplayDeviceTest, TimeFieldIsAtLeastFourWideAndGrowsAsNeeded) {
  const struct {
    long long seconds;
    const char* field;
  } kCases[] = {
      {0, "   0 : "},
      {5, "   5 : "},
      {30, "  30 : "},
      {1234, "1234 : "},
      {12345, "12345 : "},
      {4000000000LL, "4000000000 : "},
      {9223372036854775807LL, "9223372036854775807 : "},
      {-5, "  -5 : "},
      {-1234, "-1234 : "},
  };
  CharacterDisplayDevice device;
  for (const auto& row : kCases) {
    CapturedOutput output(std::cout);
    // The device hands a line to the stream only once the line is whole.
    device.DisplayTime(row.seconds);
    device.DisplayString(String(""));
    EXPECT_EQ(std::string(row.field) + "\n", output.Text());
  }
}

TEST(CharacterDisplayDeviceTest, StreamLineNamesTheStreamAndItsSetting) {
  const struct {
    SignalSetting setting;
    const char* line;
  } kCases[] = {
      {SignalFace::sf_red, "\tTraffic Stream: Main Street is Red\n"},
      {SignalFace::sf_amber, "\tTraffic Stream: Main Street is Amber\n"},
      {SignalFace::sf_green, "\tTraffic Stream: Main Street is Green\n"},
      {SignalFace::sf_flash_red, "\tTraffic Stream: Main Street is Flashing Red\n"},
      {SignalFace::sf_flash_amber, "\tTraffic Stream: Main Street is Flashing Amber\n"},
      {SignalFace::sf_flash_green, "\tTraffic Stream: Main Street is Flashing Green\n"},
  };
  CharacterDisplayDevice device;
  for (const auto& row : kCases) {
    CapturedOutput output(std::cout);
    device.DisplayTrafficStream(String("Main Street"), row.setting);
    EXPECT_EQ(row.line, output.Text());
  }
}

TEST(CharacterDisplayDeviceTest, TextsEndTheirLineAndTheIntersectionDrawsNothing) {
  CharacterDisplayDevice device;
  CapturedOutput output(std::cout);
  device.DisplayString(String(""));
  device.DisplayPhase(String("Main green"));
  device.DisplayString(String("Vehicle Waiting on Side Street"));
  device.DisplayIntersection(nullptr);
  device.DisplaySignalSetting(0, static_cast<SignalSetting::eFaceState>(3));
  EXPECT_EQ("\nMain green\nVehicle Waiting on Side Street\n", output.Text());
}

// Remembers how much had been written at every flush.
class FlushRecorder : public std::stringbuf {
 public:
  std::vector<std::size_t> flushed_at;

 protected:
  int sync() override {
    flushed_at.push_back(str().size());
    return 0;
  }
};

TEST(CharacterDisplayDeviceTest, FlushesStandardOutputAtEveryLineEnd) {
  FlushRecorder recorder;
  std::streambuf* saved = std::cout.rdbuf(&recorder);
  CharacterDisplayDevice device;
  device.DisplayTime(5);
  device.DisplayPhase(String("Side green"));
  device.DisplayTrafficStream(String("Main Street"), SignalFace::sf_amber);
  device.DisplayString(String(""));
  std::cout.rdbuf(saved);

  const std::string text = recorder.str();
  std::vector<std::size_t> line_ends;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n') line_ends.push_back(at + 1);
  }
  ASSERT_EQ(3u, line_ends.size());
  for (std::size_t end : line_ends) {
    EXPECT_NE(recorder.flushed_at.end(),
              std::find(recorder.flushed_at.begin(), recorder.flushed_at.end(), end))
        << "no flush after the line end at " << end;
  }
}

TEST(CharacterDisplayDeviceTest, LineReachesTheStreamWholeAndLongOnesStillFlushOnce) {
  FlushRecorder recorder;
  std::streambuf* saved = std::cout.rdbuf(&recorder);
  CharacterDisplayDevice device;
  device.DisplayTime(7);
  const std::string before_the_end = recorder.str();
  // Longer than the device's own line buffer.
  const std::string text(1000, 'x');
  device.DisplayString(String(text.c_str()));
  std::cout.rdbuf(saved);

  EXPECT_EQ("", before_the_end);
  EXPECT_EQ("   7 : " + text + "\n", recorder.str());
  EXPECT_EQ(std::vector<std::size_t>{recorder.str().size()}, recorder.flushed_at);
}

TEST(DisplayManagerTest, TextLineCarriesTheTimersCurrentTime) {
  CapturedOutput output(std::cout);
  theDisplay.DrawString(String(""));
  theDisplay.DrawString(String("Vehicle Waiting on North"));
  const std::string stamp = Stamp(theTimer.GetCurrentTime());
  EXPECT_EQ(stamp + "\n" + stamp + "Vehicle Waiting on North\n", output.Text());
}

}  // namespace
