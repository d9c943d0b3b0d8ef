/*
 * Feeds configuration texts to the loader and checks what it builds, which message it writes and
 * what it releases. Load puts the bytes in a temporary folder, LoadFrom requests the streams and
 * then the phases, and Describe turns both into one text that the table rows compare. Describe
 * sends detections through the loaded streams, so it changes their state as it reads them. The
 * detectors are registered with the process-wide RealEvents(), so a list left undeleted in one
 * test can show up in another.
 */
#include "code/ixconfig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "code/detreq.h"
#include "code/errors.h"
#include "code/events_c.h"
#include "code/phase.h"
#include "code/phaseq.h"
#include "code/traffic.h"
#include "code/trafflst.h"
#include "tests/testutil.h"

namespace {

// A stream count and names, then a phase count and for each phase its name, an optional mark for
// the initial phase, the minimum green and amber times and one setting per stream in stream order.
// The settings mix upper and lower case on purpose of the expected reading: "Green" and "GREEN"
// both turn a stream green.
const char kWorkedExample[] =
    "2\nMain Street\nSide Street\n2\nMain green\ninitial\n30 5\nGreen\nred\n"
    "Side green\n20 10\nred\nGREEN\n";

const char kWorkedExampleRead[] =
    "[Main Street][Side Street]\n"
    "*Main green 30 5 > Main Street\n"
    "Side green 20 10 > Side Street\n";

// Each message includes its line end and is compared with all of standard error, so a second line
// would fail the test.
const char kNoConfiguration[] = "Cannot Open Intersection Configuration File\n";
const char kNoStreams[] = "No Traffic Stream information in Configuration File\n";
const char kNoPhases[] = "No Intersection Phase information in Configuration File\n";
const char kNegativeTime[] = "Negative Intersection Phase Time in Configuration File\n";

// The streams in brackets, then one line per phase: the initial one starred, its name,
// its minimum green and amber times and the streams it turns steady green. A detection
// on a stream at steady red reaches exactly the phases that turn it steady green.
std::string Describe(TrafficStreamList* streams, PhaseQueue* phases) {
  std::string text;
  for (TrafficStreamListIterator stream = streams->Begin(); stream < streams->End(); ++stream) {
    text += "[" + std::string(stream->GetName().data()) + "]";
  }
  text += "\n";
  // One entry per phase, by position in the queue, because phase names need not be unique.
  std::vector<std::string> served(phases->GetSize());
  for (TrafficStreamListIterator stream = streams->Begin(); stream < streams->End(); ++stream) {
    // The phases are asked right after each detection, since a phase that serves several streams
    // keeps only the last request.
    stream->Receive(DetectorRequest());
    unsigned index = 0;
    for (PhaseIterator phase = phases->Begin(); phase < phases->End(); ++phase, ++index) {
      if (phase->GetLastRequest().GetStream() == *stream) {
        served[index] += " " + std::string(stream->GetName().data());
      }
    }
  }
  unsigned index = 0;
  for (PhaseIterator phase = phases->Begin(); phase < phases->End(); ++phase, ++index) {
    // Each served name brings its own leading space, so a phase that serves nothing ends in a bare
    // ">", as in "Second 7 8 >".
    text += (phase == phases->Initial() ? "*" : "") + std::string(phase->GetName().data()) + " " +
            std::to_string(phase->GetMinGreen()) + " " + std::to_string(phase->GetMinAmber()) +
            " >" + served[index] + "\n";
  }
  return text;
}

struct Outcome {
  std::string read;   // Describe() of what was loaded
  std::string error;  // what the loader wrote on standard error
  std::string output;
};

// Takes the path of the file as `key`. Both lists belong to the caller once they are handed out,
// so they are deleted here.
Outcome LoadFrom(const std::string& key) {
  Outcome outcome;
  testing::internal::CaptureStderr();
  CapturedOutput output;
  try {
    IntersectionConfiguration configuration{String(key.c_str())};
    TrafficStreamList* streams = configuration.CreateTrafficStreamList(nullptr);
    PhaseQueue* phases = configuration.CreatePhaseQueue(nullptr);
    outcome.read = Describe(streams, phases);
    delete phases;
    delete streams;
  } catch (const Exception&) {
    // Cannot be mistaken for a loaded configuration, whose text starts with "[" or a line end.
    outcome.read = "raised";
  }
  // Read after the try block, so the capture ends on both paths and also holds anything written
  // while the configuration was destroyed.
  outcome.error = testing::internal::GetCapturedStderr();
  outcome.output = output.Text();
  return outcome;
}

// The folder lives until LoadFrom has returned, so the file exists for the whole load.
Outcome Load(const std::string& bytes) {
  TempDir folder;
  return LoadFrom(folder.Write("mainmapl.ixc", bytes));
}

// The search goes on behind the inserted text, so a replacement may contain `from`: "a\nb" with
// "\n" made "\n\n \n" continues at position 1 + 4 = 5, on the "b". An empty `from` would never
// end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST(IntersectionConfigurationTest, LoadsTheWorkedExampleAndItsVariants) {
  const std::string example = kWorkedExample;
  const std::string name79(79, 'n');
  // Some rows depend on how lines are consumed. A name line of 79 characters plus "tail" yields
  // two streams, the rest of the line being read as the second name. With no streams a phase
  // record has no setting lines, so the next name follows the times directly. Counts may be
  // written "02" or "0x1", and reading stops after the counted phases, whatever follows.
  const struct {
    const char* behaviour;
    std::string text;
    std::string read;
  } kCases[] = {
      {"worked example", example, kWorkedExampleRead},
      {"CR LF line ends", Replace(example, "\n", "\r\n"), kWorkedExampleRead},
      {"blank lines before every line", Replace(example, "\n", "\n\n \n"), kWorkedExampleRead},
      {"leading spaces on name and setting lines", Replace(example, "\n", "\n   "),
       kWorkedExampleRead},
      {"all three together", Replace(example, "\n", "\r\n\r\n\t "), kWorkedExampleRead},
      {"count on the first name's line", Replace(example, "2\nMain", "2 Main"), kWorkedExampleRead},
      {"last line without line end", example.substr(0, example.size() - 1), kWorkedExampleRead},
      {"text after the last record", example + "Side green\n0\nred\n\n\x01 whatever\n",
       kWorkedExampleRead},
      {"counts in octal and hex", "02\nA\nB\n0x1\nGo\n5 5\ngreen\nred\n", "[A][B]\n*Go 5 5 > A\n"},
      {"no streams", "0\n2\nFirst\n5 6\nSecond\n7 8\n", "\n*First 5 6 >\nSecond 7 8 >\n"},
      {"zero minimum times", "1\nA\n1\nGo\n0 0\ngreen\n", "[A]\n*Go 0 0 > A\n"},
      {"name cut after 79 characters", "2\n" + name79 + "tail\n1\nGo\n5 5\ngreen\ngreen\n",
       "[" + name79 + "][tail]\n*Go 5 5 > " + name79 + " tail\n"},
      {"stream names keep trailing blanks", "1\nNorth  \n1\nGo\n5 5\ngreen\n",
       "[North  ]\n*Go 5 5 > North  \n"},
  };
  for (const auto& row : kCases) {
    const Outcome outcome = Load(row.text);
    EXPECT_EQ(row.read, outcome.read) << row.behaviour;
    EXPECT_EQ("", outcome.error) << row.behaviour;
    EXPECT_EQ("", outcome.output) << row.behaviour;
  }
}

TEST(IntersectionConfigurationTest, ReportsEveryLoaderErrorOnStandardErrorOnly) {
  const std::string example = kWorkedExample;
  // The message tells how far reading got. With stream count 3, the lines "A", "B" and "1" become
  // streams and "Go" is then taken for the phase count, so the phases are reported, not the
  // streams. A time of 2147483648 does not fit in 32 bits and counts as missing phase information,
  // while -2147483648 fits and is reported as negative.
  const struct {
    const char* behaviour;
    std::string text;
    const char* error;
  } kCases[] = {
      {"empty file", "", kNoStreams},
      {"only blank lines", "\n\n  \n\t\r\n", kNoStreams},
      {"stream count not a number", "two\nA\nB\n", kNoStreams},
      {"file ends before the last stream", "3\nA\nB\n", kNoStreams},
      {"count -1 wraps to a huge count", "-1\nA\nB\n", kNoStreams},
      {"ends after the stream section", "2\nMain Street\nSide Street\n", kNoPhases},
      {"phase count not a number", "1\nA\nmany\n", kNoPhases},
      {"phase count 0", "1\nA\n0\n", kNoPhases},
      {"phase count 0 before a record", "1\nA\n0\nGo\n5 5\ngreen\n", kNoPhases},
      {"fewer phases than counted", "1\nA\n2\nGo\n5 5\ngreen\n", kNoPhases},
      {"last setting line missing", example.substr(0, example.rfind("GREEN")), kNoPhases},
      {"minimum time not a number", Replace(example, "20 10", "twenty 10"), kNoPhases},
      {"stream count too large shifts the phases", "3\nA\nB\n1\nGo\n5 5\ngreen\ngreen\ngreen\n",
       kNoPhases},
      {"time above 32 bits", Replace(example, "20 10", "2147483648 10"), kNoPhases},
      {"time below 32 bits", Replace(example, "20 10", "20 -2147483649"), kNoPhases},
      {"negative minimum green", Replace(example, "30 5", "-1 5"), kNegativeTime},
      {"negative minimum amber", Replace(example, "20 10", "20 -1"), kNegativeTime},
      {"most negative 32-bit time", Replace(example, "20 10", "20 -2147483648"), kNegativeTime},
  };
  for (const auto& row : kCases) {
    const Outcome outcome = Load(row.text);
    EXPECT_EQ("raised", outcome.read) << row.behaviour;
    EXPECT_EQ(row.error, outcome.error) << row.behaviour;
    EXPECT_EQ("", outcome.output) << row.behaviour;
    // What was read before the error is released: its detectors are gone.
    for (const char* name : {"A", "B", "Main Street", "Side Street", ""}) {
      // RealEvents() outlives each load, so a stream that was not released would still be found
      // here.
      EXPECT_TRUE(RealEvents()->GetDetectors(name).empty()) << row.behaviour << ": " << name;
    }
  }
}

TEST(IntersectionConfigurationTest, FileThatCannotBeOpenedIsReported) {
  TempDir folder;
  const Outcome missing = LoadFrom(folder.Path("mainmapl.ixc"));
  EXPECT_EQ("raised", missing.read);
  EXPECT_EQ(kNoConfiguration, missing.error);
  EXPECT_EQ("", missing.output);

  // The folder itself as key: on Linux a directory can be opened for reading and fails only when
  // read, yet the expected message is the one for a file that cannot be opened, not the one an
  // empty file gets.
  const Outcome directory = LoadFrom(folder.Path(""));
  EXPECT_EQ("raised", directory.read);
  EXPECT_EQ(kNoConfiguration, directory.error);
}

// Removing the file between the two requests shows that the second is answered from what the first
// one read, whichever list is asked for first.
TEST(IntersectionConfigurationTest, ReadsTheFileOnceForBothRequestsInEitherOrder) {
  for (const bool streams_first : {true, false}) {
    TempDir folder;
    const std::string key = folder.Write("mainmapl.ixc", kWorkedExample);
    IntersectionConfiguration configuration{String(key.c_str())};
    TrafficStreamList* streams = nullptr;
    PhaseQueue* phases = nullptr;
    if (streams_first) {
      streams = configuration.CreateTrafficStreamList(nullptr);
      std::remove(key.c_str());
      phases = configuration.CreatePhaseQueue(nullptr);
    } else {
      phases = configuration.CreatePhaseQueue(nullptr);
      std::remove(key.c_str());
      streams = configuration.CreateTrafficStreamList(nullptr);
    }
    ASSERT_NE(nullptr, streams);
    ASSERT_NE(nullptr, phases);
    EXPECT_EQ(kWorkedExampleRead, Describe(streams, phases));
    delete phases;
    delete streams;
  }
}

TEST(IntersectionConfigurationTest, ReleasesWhatWasReadAndNeverTaken) {
  TempDir folder;
  const std::string key = folder.Write("mainmapl.ixc", "1\nUntaken\n1\nGo\n5 5\ngreen\n");
  {
    IntersectionConfiguration configuration{String(key.c_str())};
    // Reads without handing anything out, so both lists still belong to the configuration when the
    // block ends.
    configuration.ReadFromKey(nullptr);
    // Shows that the stream did register a detector; without this the check after the block could
    // pass on a file that was never read.
    EXPECT_EQ(1u, RealEvents()->GetDetectors("Untaken").size());
  }
  EXPECT_TRUE(RealEvents()->GetDetectors("Untaken").empty());
  {
    // Here the queue is deleted before the configuration goes, which must then release the stream
    // list alone and not the queue again.
    IntersectionConfiguration configuration{String(key.c_str())};
    // The queue taken, the list left behind.
    delete configuration.CreatePhaseQueue(nullptr);
  }
  EXPECT_TRUE(RealEvents()->GetDetectors("Untaken").empty());
}

}  // namespace
