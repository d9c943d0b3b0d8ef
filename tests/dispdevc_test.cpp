#include "code/dispdevc.h"

#include <gtest/gtest.h>

#include <climits>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "code/siglist.h"

namespace {

// Stands in for standard output and records what had arrived at each flush.
class FlushRecorder : public std::stringbuf {
 public:
  std::vector<std::string> flushes;

 protected:
  int sync() override {
    flushes.push_back(str());
    str("");
    return 0;
  }
};

class DisplayDeviceTest : public ::testing::Test {
 protected:
  DisplayDeviceTest() : f_saved(std::cout.rdbuf(&recorder)) {}
  ~DisplayDeviceTest() override { std::cout.rdbuf(f_saved); }

  FlushRecorder recorder;
  CharacterDisplayDevice device;

 private:
  std::streambuf* f_saved;
};

TEST_F(DisplayDeviceTest, TimeFieldIsWhatAWidthOfFourGivesOnAStream) {
  for (long long seconds :
       {0LL, 5LL, 999LL, 1000LL, 12345LL, -5LL, -1234LL, 4000000000LL, LLONG_MAX, LLONG_MIN}) {
    device.DisplayTime(seconds);
    device.DisplayString("x");
    std::ostringstream expected;
    expected << std::setw(4) << seconds << " : x\n";
    ASSERT_EQ(1u, recorder.flushes.size()) << seconds;
    EXPECT_EQ(expected.str(), recorder.flushes[0]);
    recorder.flushes.clear();
  }
}

TEST_F(DisplayDeviceTest, EveryLineArrivesWholeAndIsFlushedOnce) {
  device.DisplayTime(30);
  device.DisplayPhase("Side green");
  device.DisplayTrafficStream("Main Street", SignalFace::sf_flash_amber);
  device.DisplayTrafficStream("Side Street", SignalFace::sf_green);
  device.DisplayIntersection(nullptr);
  EXPECT_EQ((std::vector<std::string>{"  30 : Side green\n",
                                      "\tTraffic Stream: Main Street is Flashing Amber\n",
                                      "\tTraffic Stream: Side Street is Green\n"}),
            recorder.flushes);
}

TEST_F(DisplayDeviceTest, LineLongerThanTheDeviceBufferIsStillOneFlush) {
  const std::string text(1000, 'x');
  device.DisplayTime(7);
  device.DisplayString(text.c_str());
  EXPECT_EQ(std::vector<std::string>{"   7 : " + text + "\n"}, recorder.flushes);
}

}  // namespace
