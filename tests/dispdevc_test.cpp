/*
 * Checks the text that the character display produces, how that text is divided into writes, and
 * what happens when a write is refused. Most tests put a CapturedOutput in place, draw through a
 * device and compare the text, the list of writes or the number of attempts. The destination
 * belongs to the device class, not to one device, so a capture also works for a device built
 * before it. A sink takes output either line by line or in blocks, and the tests cover both ways,
 * then the choice between them for real descriptors.
 */
#include "code/dispdevc.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "code/errors.h"
#include "code/globals.h"
#include "code/outfmt.h"
#include "code/siglist.h"
#include "tests/testutil.h"

namespace {

// The number is padded on the left to four characters, sign included, and " : " follows. So -5
// gives "  -5 : ", while -1234 needs five characters and simply widens the field.
TEST(CharacterDisplayDeviceTest, TimeFieldIsAtLeastFourWideAndGrowsAsNeeded) {
  const struct {
    // The table holds both ends of this type's range. The lowest value is written as a subtraction
    // because its positive counterpart does not fit in a long long.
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
    // DisplayTime only begins a line. The empty string ends it, so the captured text is the time
    // field and a newline.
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
  // Completes the line that DisplayTime began, so the stamp appears once, before the detection.
  // The notice that follows is a line of its own, without a time.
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
  // Six calls make four writes, since each time shares a write with the text after it. Comparing
  // the list, not the joined text, checks that division too.
  EXPECT_EQ(kLines, output.Writes());
}

// Names and texts are copied in pieces whose sizes depend on their length: every length
// up to well past the longest piece must come out whole, in texts and in stream names.
TEST(CharacterDisplayDeviceTest, TextsOfEveryLengthComeOutWhole) {
  CharacterDisplayDevice device;
  for (std::size_t length = 0; length <= 70; ++length) {
    std::string text;
    // The letters run through the alphabet and start again, so length 28 ends in "yzab". A piece
    // that is lost, repeated or misplaced changes the text, which a single repeated letter could
    // hide.
    for (std::size_t at = 0; at < length; ++at) text += static_cast<char>('a' + at % 26);
    CapturedOutput output;
    device.DisplayString(String(text.c_str()));
    device.DisplayPhase(String(text.c_str()));
    device.DisplayTrafficStream(String(text.c_str()), SignalSetting(SignalFace::sf_red));
    EXPECT_EQ(text + "\n" + text + "\n" + StreamLine(text, SignalFace::sf_red), output.Text())
        << "length " << length;
  }
}

TEST(CharacterDisplayDeviceTest, TextsEndTheirLineAndTheIntersectionDrawsNothing) {
  CharacterDisplayDevice device;
  CapturedOutput output;
  device.DisplayString(String(""));
  device.DisplayPhase(String("Main green"));
  device.DisplayString(String("Vehicle Waiting on Side Street"));
  // This call and the next add no bytes: the expected text ends with the newline of the string
  // before them.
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

// The capture accepts one write and refuses the next. The inner scope destroys the device before
// the counts are checked, so a write made by its destructor would be counted as well.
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
  // One attempt was accepted and one refused. A retry, whether while reporting the error or in the
  // destructor, would make three.
  EXPECT_EQ(2u, output.Attempts());
  EXPECT_EQ(std::vector<std::string>{"Main green\n"}, output.Writes());
}

TEST(OutputSinkTest, DescriptorTakesTheWholeTextOrReportsTheFailure) {
  int ends[2];
  ASSERT_EQ(0, pipe(ends));
  const std::string text(100000, 'y');  // more than a pipe holds at once
  std::string received;
  // The reader must run alongside the write: with nobody emptying the pipe, a blocking write of
  // this size would wait forever.
  std::thread reader([&] {
    char block[4096];
    ssize_t count;
    while ((count = read(ends[0], block, sizeof block)) > 0) received.append(block, count);
  });
  EXPECT_TRUE(OutputSink(ends[1]).Write(text.data(), text.size()));
  // Closing the write end gives the reader its end of file. Joining first would hang, because the
  // reader would still be waiting for more bytes.
  close(ends[1]);
  reader.join();
  close(ends[0]);
  EXPECT_EQ(text, received);
  // A closed descriptor takes nothing.
  EXPECT_FALSE(OutputSink(ends[1]).Write("x\n", 2));
}

// Lines enough for several blocks, drawn as the simulation draws them.
const int kManyCycles = 5000;

void DrawManyLines(CharacterDisplayDevice& device) {
  for (int cycle = 0; cycle < kManyCycles; ++cycle) {
    // Cycles stop at 4999, so the number always fits the four-character field and every stamp is
    // seven characters long, from "   0 : " to "4999 : ".
    device.DisplayTime(cycle);
    device.DisplayPhase(String("Main green"));
    device.DisplayTrafficStream(String("Main Street"), SignalFace::sf_green);
  }
}

// Builds the text expected from DrawManyLines, cycle for cycle. The two must change together, or
// the block tests compare against the wrong bytes.
std::string ManyLines() {
  std::string text;
  for (int cycle = 0; cycle < kManyCycles; ++cycle) {
    text += Stamp(cycle) + "Main green\n" + StreamLine("Main Street", SignalFace::sf_green);
  }
  return text;
}

TEST(CharacterDisplayDeviceTest, GatheredOutputGoesOutInFullBlocksAndTheRestAtFlush) {
  CharacterDisplayDevice device;
  CapturedOutput output(CapturedOutput::kAcceptAll, OutputSink::kInBlocks);
  device.DisplayTime(0);
  device.DisplayPhase(String("Main green"));
  EXPECT_EQ(0u, output.Attempts()) << "a line went out alone";
  DrawManyLines(device);
  const std::string text = "   0 : Main green\n" + ManyLines();
  ASSERT_GT(text.size(), 3 * CharacterDisplayDevice::kBlockSize);
  // The division rounds down: a text of three and a half blocks would give three writes while
  // drawing and leave half a block for Flush.
  const std::size_t full_blocks = text.size() / CharacterDisplayDevice::kBlockSize;
  EXPECT_EQ(full_blocks, output.Attempts());
  CharacterDisplayDevice::Flush();
  // The extra write is the partial block sent by Flush. This count needs a text whose length is
  // not an exact multiple of the block size; otherwise there would be no remainder to send.
  ASSERT_EQ(full_blocks + 1, output.Writes().size());
  for (std::size_t block = 0; block < full_blocks; ++block) {
    // Blocks are cut by size and not at line ends, so a line may begin in one write and finish in
    // the next.
    EXPECT_EQ(CharacterDisplayDevice::kBlockSize, output.Writes()[block].size());
  }
  EXPECT_EQ(text, output.Text());
  // Nothing is held any more.
  CharacterDisplayDevice::Flush();
  EXPECT_EQ(full_blocks + 1, output.Attempts());
}

// As on a full disk: the blocks written before the refused one stay, a prefix of the run's
// output; the refused block and whatever followed it are dropped, and the run ends.
TEST(CharacterDisplayDeviceTest, RefusedBlockEndsTheRunAfterTheBlocksBeforeIt) {
  CapturedOutput output(1, OutputSink::kInBlocks);
  {
    CharacterDisplayDevice device;
    testing::internal::CaptureStderr();
    // The exception comes out of the drawing call that needs the second block written, so the
    // remaining cycles are never drawn.
    EXPECT_THROW(DrawManyLines(device), Exception);
    EXPECT_EQ("Cannot Write Simulation Output\n", testing::internal::GetCapturedStderr());
  }
  // Stops the test here on a mismatch, because the next check reads the first element.
  ASSERT_EQ(1u, output.Writes().size());
  EXPECT_EQ(ManyLines().substr(0, CharacterDisplayDevice::kBlockSize), output.Writes()[0]);
  // The refused block is not tried again, by the message or when the device goes.
  EXPECT_EQ(2u, output.Attempts());
}

// Writes what it is handed to standard error, where the messages go too, so that the
// order of the two shows in one place.
bool ToStandardError(void*, const char* text, std::size_t length) {
  // A short write counts as a refusal, just as an error does; the remainder is not sent again.
  return write(2, text, length) == static_cast<ssize_t>(length);
}

TEST(CharacterDisplayDeviceTest, HeldOutputGoesOutBeforeAnErrorMessage) {
  const ErrorMessageKey kKey("Phase Times Never Advance the Simulated Clock");
  // Redirect returns the sink used until now, which is kept so that it can be put back for the
  // tests that follow.
  const OutputSink saved = CharacterDisplayDevice::Redirect(
      OutputSink(&ToStandardError, nullptr, OutputSink::kInBlocks));
  CharacterDisplayDevice device;
  testing::internal::CaptureStderr();
  device.DisplayTime(0);
  device.DisplayPhase(String("Serve"));
  // The line is far shorter than a block, so it is still held at this point. Raising the error has
  // to send it first, or the message would appear ahead of it or alone.
  EXPECT_THROW(ErrorMessageAbort{kKey}, Exception);
  const std::string errors = testing::internal::GetCapturedStderr();
  CharacterDisplayDevice::Redirect(saved);
  EXPECT_EQ("   0 : Serve\nPhase Times Never Advance the Simulated Clock\n", errors);
}

TEST(OutputSinkTest, GathersBlocksOnlyWhereNobodyWatchesLineByLine) {
  TempDir folder;
  const int file = open(folder.Write("out.txt", "").c_str(), O_WRONLY);
  const int null = open("/dev/null", O_WRONLY);
  int pipe_ends[2];
  ASSERT_EQ(0, pipe(pipe_ends));
  int sockets[2];
  ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sockets));
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(0, grantpt(master));
  ASSERT_EQ(0, unlockpt(master));
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  // Yields a number that was valid and no longer is. This must come after the other descriptors
  // are opened, since the system hands out the lowest free number and a later open would bring
  // this one back to life.
  int closed = dup(null);
  close(closed);
  const struct {
    const char* what;
    OutputSink sink;
    bool blocks;
  } kCases[] = {
      {"regular file", OutputSink(file), true},
      {"/dev/null", OutputSink(null), true},
      {"pipe", OutputSink(pipe_ends[1]), false},
      {"socket", OutputSink(sockets[0]), false},
      {"terminal", OutputSink(terminal), false},
      {"closed descriptor", OutputSink(closed), false},
      {"callback", OutputSink(&ToStandardError, nullptr), false},
      {"callback in blocks", OutputSink(&ToStandardError, nullptr, OutputSink::kInBlocks), true},
  };
  for (const auto& row : kCases) {
    EXPECT_EQ(row.blocks, row.sink.GathersBlocks()) << row.what;
  }
  for (int descriptor :
       {file, null, pipe_ends[0], pipe_ends[1], sockets[0], sockets[1], master, terminal}) {
    close(descriptor);
  }
}

TEST(DisplayManagerTest, TextLineCarriesTheTimersCurrentTime) {
  CapturedOutput output;
  theDisplay.DrawString(String(""));
  theDisplay.DrawString(String("Vehicle Waiting on North"));
  // The stamp is taken from the shared timer and not written as a constant, so the test holds
  // whatever time the timer shows. Even an empty string gets a stamp.
  const std::string stamp = Stamp(theTimer.GetCurrentTime());
  EXPECT_EQ(stamp + "\n" + stamp + "Vehicle Waiting on North\n", output.Text());
}

}  // namespace
