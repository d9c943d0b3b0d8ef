#include "code/dispdevc.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "code/errors.h"
#include "code/globals.h"
#include "code/outfmt.h"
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
      {-9223372036854775807LL - 1, "-9223372036854775808 : "},
      {999, " 999 : "},
      {10000, "10000 : "},
      {-5, "  -5 : "},
      {-1234, "-1234 : "},
  };
  CharacterDisplayDevice device;
  for (const auto& row : kCases) {
    CapturedOutput output;
    device.DisplayTime(row.seconds);
    device.DisplayString(String(""));
    EXPECT_EQ(std::string(row.field) + "\n", output.Text());
  }
}

// Every line is laid out from outfmt.h, the one definition that the tools parse with.
TEST(CharacterDisplayDeviceTest, LinesAreLaidOutFromTheOutputFormat) {
  const SignalSetting kSettings[] = {SignalFace::sf_red,         SignalFace::sf_amber,
                                     SignalFace::sf_green,       SignalFace::sf_flash_red,
                                     SignalFace::sf_flash_amber, SignalFace::sf_flash_green};
  CharacterDisplayDevice device;
  for (const SignalSetting& setting : kSettings) {
    SCOPED_TRACE(SettingName(setting));
    CapturedOutput output;
    device.DisplayTrafficStream(String("Main Street"), setting);
    EXPECT_EQ(StreamLine("Main Street", setting), output.Text());
  }
  CapturedOutput output;
  device.DisplayTime(30);
  device.DisplayString(String((std::string(outfmt::kDetection) + "Side Street").c_str()));
  device.DisplayIgnoredRequest();
  EXPECT_EQ(Stamp(30) + outfmt::kDetection + "Side Street\n" + outfmt::kNotice + "\n",
            output.Text());
}

// The bytes themselves, so that a change of the definition shows too.
TEST(CharacterDisplayDeviceTest, KnownLinesHaveTheirExactBytes) {
  CharacterDisplayDevice device;
  CapturedOutput output;
  device.DisplayTime(0);
  device.DisplayPhase(String("Main green"));
  device.DisplayTrafficStream(String("Main Street"), SignalFace::sf_flash_amber);
  device.DisplayTime(30);
  device.DisplayString(String("Vehicle Waiting on Side Street"));
  device.DisplayIgnoredRequest();
  const std::vector<std::string> kLines = {
      "   0 : Main green\n",
      "\tTraffic Stream: Main Street is Flashing Amber\n",
      "  30 : Vehicle Waiting on Side Street\n",
      "\tStream is already active -- ignoring request\n",
  };
  EXPECT_EQ(kLines, output.Writes());
}

TEST(CharacterDisplayDeviceTest, TextsEndTheirLineAndTheIntersectionDrawsNothing) {
  CharacterDisplayDevice device;
  CapturedOutput output;
  device.DisplayString(String(""));
  device.DisplayPhase(String("Main green"));
  device.DisplayString(String("Vehicle Waiting on Side Street"));
  device.DisplayIntersection(nullptr);
  device.DisplaySignalSetting(0, static_cast<SignalSetting::eFaceState>(3));
  EXPECT_EQ("\nMain green\nVehicle Waiting on Side Street\n", output.Text());
}

TEST(CharacterDisplayDeviceTest, WritesEachLineWholeInOneWriteAtItsEnd) {
  CharacterDisplayDevice device;
  CapturedOutput output;
  device.DisplayTime(5);
  // Nothing goes out before the line ends.
  EXPECT_EQ(0u, output.Attempts());
  device.DisplayPhase(String("Side green"));
  device.DisplayTrafficStream(String("Main Street"), SignalFace::sf_amber);
  device.DisplayString(String(""));
  device.DisplayIgnoredRequest();
  // Longer than the room the device starts with.
  const std::string text(1000, 'x');
  device.DisplayTime(7);
  device.DisplayString(String(text.c_str()));
  const std::vector<std::string> kLines = {
      "   5 : Side green\n", "\tTraffic Stream: Main Street is Amber\n", "\n",
      "\tStream is already active -- ignoring request\n", "   7 : " + text + "\n"};
  EXPECT_EQ(kLines, output.Writes());
}

TEST(CharacterDisplayDeviceTest, RefusedLineEndsTheRunAtOnceWithItsMessage) {
  CapturedOutput output(1);
  {
    CharacterDisplayDevice device;
    device.DisplayPhase(String("Main green"));
    testing::internal::CaptureStderr();
    EXPECT_THROW(device.DisplayPhase(String("Side green")), Exception);
    EXPECT_EQ("Cannot Write Simulation Output\n", testing::internal::GetCapturedStderr());
    // The line that was refused is not tried again when the device goes.
  }
  EXPECT_EQ(2u, output.Attempts());
  EXPECT_EQ(std::vector<std::string>{"Main green\n"}, output.Writes());
}

TEST(OutputSinkTest, DescriptorTakesTheWholeTextOrReportsTheFailure) {
  int ends[2];
  ASSERT_EQ(0, pipe(ends));
  const std::string text(100000, 'y');  // more than a pipe holds at once
  std::string received;
  std::thread reader([&] {
    char block[4096];
    ssize_t count;
    while ((count = read(ends[0], block, sizeof block)) > 0) received.append(block, count);
  });
  EXPECT_TRUE(OutputSink(ends[1]).Write(text.data(), text.size()));
  close(ends[1]);
  reader.join();
  close(ends[0]);
  EXPECT_EQ(text, received);
  // A closed descriptor takes nothing.
  EXPECT_FALSE(OutputSink(ends[1]).Write("x\n", 2));
}

TEST(DisplayManagerTest, TextLineCarriesTheTimersCurrentTime) {
  CapturedOutput output;
  theDisplay.DrawString(String(""));
  theDisplay.DrawString(String("Vehicle Waiting on North"));
  const std::string stamp = Stamp(theTimer.GetCurrentTime());
  EXPECT_EQ(stamp + "\n" + stamp + "Vehicle Waiting on North\n", output.Text());
}

}  // namespace
