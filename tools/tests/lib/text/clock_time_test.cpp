/*
 * Checks that clock times are read into seconds and written back as hours and minutes, with
 * seconds on request.
 */
#include "tools/lib/text/clock_time.h"

#include <gtest/gtest.h>

namespace junctra::tools {
namespace {

// Hours are not limited to a day: 49:00 is 49 * 3600 = 176400.
TEST(ClockTest, ReadsSecondsAndClockForms) {
  const struct {
    const char* text;
    long long seconds;
  } kCases[] = {{"0", 0},
                {"5400", 5400},
                {"1:30", 5400},
                {"1:30:05", 5405},
                {"00:00:00", 0},
                {"49:00", 176400},
                {"9223372036854775807", kLatestClockTime}};
  for (const auto& c : kCases) {
    long long seconds = -1;
    EXPECT_TRUE(ParseClockTime(c.text, &seconds)) << c.text;
    EXPECT_EQ(seconds, c.seconds) << c.text;
  }
}

// The last text overflows only once multiplied: its hours times 3600 exceed the signed 64-bit
// range.
TEST(ClockTest, RejectsWhatIsNoTime) {
  for (const char* text : {"", "-5", "1:3", "1:60", "1:30:60", "1:30:00:00", "1.5", " 5", "5 ",
                           "1:30x", ":30", "9223372036854775808", "2562047788015216:00"}) {
    // The 7 must survive, as a failed parse leaves the output untouched.
    long long seconds = 7;
    EXPECT_FALSE(ParseClockTime(text, &seconds)) << text;
    EXPECT_EQ(seconds, 7) << text;
  }
}

TEST(ClockTest, FormatsHoursMinutesAndSeconds) {
  EXPECT_EQ(FormatClockTime(0, false), "0:00");
  // Seconds are dropped, not rounded: 1:10:59 gives 1:10.
  EXPECT_EQ(FormatClockTime(3600 + 600 + 59, false), "1:10");
  EXPECT_EQ(FormatClockTime(3600 + 600 + 59, true), "1:10:59");
  EXPECT_EQ(FormatClockTime(100 * 3600, true), "100:00:00");
}

}  // namespace
}  // namespace junctra::tools
