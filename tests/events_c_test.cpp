#include "code/events_c.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <queue>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "code/detect.h"
#include "code/globals.h"
#include "code/outfmt.h"
#include "code/phase.h"
#include "code/siglist.h"
#include "code/textfile.h"
#include "code/traffic.h"
#include "tests/testutil.h"

using namespace std::string_literals;

namespace {

const char kVehicle[] = "Vehicle Waiting on ";

// One replay call and what it must do.
struct Call {
  long long start;
  long long end;
  int result;
  std::vector<std::string> fired;  // names of the events replayed, in order
};

// Replays `calls` one after another on a manager loaded from `scenario`.
void ExpectReplay(const std::string& scenario, const std::vector<Call>& calls) {
  TempDir folder;
  EventManagerCLI events(String(folder.Write("scenario.txt", scenario).c_str()));
  for (const Call& call : calls) {
    SCOPED_TRACE("from " + std::to_string(call.start) + " to " + std::to_string(call.end));
    CapturedOutput output;
    EXPECT_EQ(call.result, events.FindEventsBetween(call.start, call.end));
    // Every line of one call carries the timer's time, which the call does not move.
    std::string expected;
    for (const std::string& name : call.fired) {
      expected += Stamp(theTimer.GetCurrentTime()) + kVehicle + name + "\n";
    }
    EXPECT_EQ(expected, output.Text());
  }
}

TEST(EventManagerCLITest, WorkedExampleReplaysAtMostOneEventPerSecond) {
  const std::string scenario = "0 North\n5 East\n5 West\n12 North\n";
  // East and West fall due together; the heap, filled one push at a time in file order,
  // hands out West first.
  ExpectReplay(scenario, {{0, 3, 1, {"North"}},
                          {3, 13, 1, {"West", "East", "North"}},
                          {13, 16, 0, {}},
                          {16, 20, 0, {}}});
  ExpectReplay(scenario,
               {{0, 3, 1, {"North"}}, {6, 9, 1, {"West", "East"}}, {9, 12, 1, {"North"}}});
  ExpectReplay(scenario, {{0, 3, 1, {"North"}}, {3, 5, 1, {"West"}}, {5, 6, 1, {"East"}}});
}

TEST(EventManagerCLITest, ReplayEdges) {
  const struct {
    const char* behaviour;
    std::string scenario;
    std::vector<Call> calls;
  } kCases[] = {
      {"stretch of length 0 fires nothing while events remain",
       "5 A\n",
       {{0, 0, 1, {}}, {5, 5, 1, {}}, {4, 5, 1, {"A"}}, {5, 5, 0, {}}}},
      {"overdue event fires in the first step", "2 A\n", {{10, 11, 1, {"A"}}, {11, 12, 0, {}}}},
      {"event at the end of a stretch fires in its last step",
       "5 A\n6 B\n",
       {{0, 4, 1, {}}, {4, 5, 1, {"A"}}, {5, 6, 1, {"B"}}}},
      {"three events of one second fire in consecutive steps",
       "5 X\n5 Y\n5 Z\n",
       {{4, 6, 1, {"X", "Y"}}, {6, 7, 1, {"Z"}}, {7, 8, 0, {}}}},
      {"the call that empties the queue answers 1, the next 0",
       "1 A\n",
       {{0, 10, 1, {"A"}}, {10, 20, 0, {}}}},
      {"names no detector bears are drawn and used up",
       "1 Nobody\n1 nobody\n",
       {{0, 2, 1, {"Nobody", "nobody"}}, {2, 3, 0, {}}}},
      {"a negative time is due at once", "-7 A\n", {{0, 1, 1, {"A"}}}},
      {"order in the file does not matter", "9 Late\n3 Early\n", {{0, 10, 1, {"Early", "Late"}}}},
      {"a long quiet stretch",
       "2000000000 A\n2147483647 B\n",
       {{0, 1999999999, 1, {}},
        {1999999999, 4000000000LL, 1, {"A", "B"}},
        {4000000000LL, 4000000001LL, 0, {}}}},
      {"empty scenario", "", {{0, 0, 0, {}}, {0, 10, 0, {}}}},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.behaviour);
    ExpectReplay(row.scenario, row.calls);
  }
}

TEST(EventManagerCLITest, MissingOrUnreadableScenarioIsEmpty) {
  TempDir folder;
  for (const std::string& path : {folder.Path("absent.txt"), folder.Path("")}) {
    EventManagerCLI events(String(path.c_str()));
    EXPECT_EQ(0u, events.GetPendingCount()) << path;
    CapturedOutput output;
    EXPECT_EQ(0, events.FindEventsBetween(0, 10)) << path;
    EXPECT_EQ("", output.Text());
  }
}

// Many streams share one name, in every state a stream can be in: whatever their signals
// have become, an event of that name prints one notice per moving stream and marks every
// stopped stream that a phase serves, as telling each detector of the name would.
TEST(EventManagerCLITest, DetectionReachesEveryStreamOfItsNameThatCanUseIt) {
  const unsigned kStreams = 20;
  // Even streams have a phase that turns them steady green, odd ones none.
  std::string plan = std::to_string(kStreams) + "\n";
  for (unsigned i = 0; i < kStreams; ++i) plan += "a\n";
  plan += "1\nEven\n5 5\n";
  for (unsigned i = 0; i < kStreams; ++i) plan += i % 2 ? "red\n" : "green\n";
  Junction junction(plan);
  std::string scenario;
  for (int second = 1; second <= 300; ++second) scenario += std::to_string(second) + " a\n";
  TempDir folder;
  EventManagerCLI events(String(folder.Write("scenario.txt", scenario).c_str()));
  for (Detector* detector : RealEvents()->GetDetectors("a")) events.AddDetector(detector);

  const SignalSetting kSettings[] = {SignalFace::sf_red, SignalFace::sf_green,
                                     SignalFace::sf_flash_red, SignalFace::sf_amber};
  std::mt19937 random(15);
  for (int second = 1; second <= 300; ++second) {
    for (int change = random() % 4; change > 0; --change) {
      junction.Stream(random() % kStreams)->Activate(kSettings[random() % 4]);
    }
    std::size_t moving = 0;
    std::vector<int> marks;
    for (unsigned i = 0; i < kStreams; ++i) {
      const TrafficStream* stream = junction.Stream(i);
      moving += stream->IsActive() ? 1 : 0;
      const bool marked = !stream->IsActive() && i % 2 == 0;
      marks.push_back(marked ? 1 : stream->NeedsService());
    }
    CapturedOutput output;
    ASSERT_EQ(1, events.FindEventsBetween(second - 1, second));
    const std::string text = output.Text();
    std::size_t notices = 0;
    for (std::size_t at = text.find(outfmt::kNotice); at != std::string::npos;
         at = text.find(outfmt::kNotice, at + 1)) {
      ++notices;
    }
    ASSERT_EQ(moving, notices) << "second " << second;
    for (unsigned i = 0; i < kStreams; ++i) {
      ASSERT_EQ(marks[i], junction.Stream(i)->NeedsService()) << "stream " << i << ", " << second;
    }
  }
}

// Names whose last detector goes leave the table, and their places are reused: through
// any order of filing and taking out, every name finds exactly its own detectors.
TEST(EventManagerCLITest, NamesComeAndGoWithTheirDetectors) {
  const unsigned kStreams = 300;
  std::string plan = std::to_string(kStreams) + "\n";
  for (unsigned i = 0; i < kStreams; ++i) plan += "n" + std::to_string(i % 150) + "\n";
  plan += "0\n";
  Junction junction(plan);
  TempDir folder;
  EventManagerCLI events(String(folder.Write("scenario.txt", "").c_str()));
  std::vector<Detector*> detectors;
  for (unsigned i = 0; i < kStreams; ++i) {
    detectors.push_back(RealEvents()->GetDetectors(junction.Stream(i)->GetName()).at(i / 150));
  }
  std::vector<bool> filed(kStreams, false);
  std::mt19937 random(16);
  for (int change = 0; change < 3000; ++change) {
    const unsigned i = random() % kStreams;
    if (filed[i]) {
      events.RemoveDetector(detectors[i]);
    } else {
      events.AddDetector(detectors[i]);
    }
    filed[i] = !filed[i];
    const unsigned name = random() % 150;
    std::vector<Detector*> expected;
    for (unsigned j : {name, name + 150}) {
      if (filed[j]) expected.push_back(detectors[j]);
    }
    std::vector<Detector*> found = events.GetDetectors(junction.Stream(name)->GetName());
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(expected, found) << "change " << change << ", n" << name;
  }
}

// The loader scans the file in place, operator>> reads through a stream; on any bytes
// they must take the same records, and the queue must hand them out as pushing them one
// at a time, in file order, into a priority queue does.
// What replaying the scenario file at `path` draws, by the stream reader and a priority
// queue into which the records are pushed one at a time, in file order.
std::string ReplayedByTheStreamReader(const std::string& path) {
  std::priority_queue<DetectorEvent, std::vector<DetectorEvent>, std::greater<DetectorEvent>>
      pushed;
  TextFile file(path.c_str());
  DetectorEvent event;
  while (file >> event) pushed.push(event);
  std::string expected;
  for (; !pushed.empty(); pushed.pop()) {
    expected += Stamp(theTimer.GetCurrentTime()) + kVehicle + pushed.top().GetName().data() + "\n";
  }
  return expected;
}

// What the manager draws when it replays the scenario file at `path` whole.
std::string ReplayedByTheManager(const std::string& path) {
  EventManagerCLI events(String(path.c_str()));
  CapturedOutput output;
  events.FindEventsBetween(-2147483649LL, 2147483647LL + 100);
  return output.Text();
}

TEST(EventManagerCLITest, LoaderTakesTheRecordsOfTheStreamReaderInPushOrder) {
  const char* const kPieces[] = {
      "0",          "7",          "12",          "-3", "+4", "1234567", "12345678", "0000009",
      "2147483647", "2147483648", "-2147483648", " ",  "\t", "\n",      "\r\n",     "\r",
      "North",      "a b ",       "+",           "-",  "x",  "long"};
  const std::string kLong(90, 'L');
  std::mt19937 random(14);
  TempDir folder;
  for (int trial = 0; trial < 300; ++trial) {
    std::string bytes;
    for (int piece = random() % 30; piece > 0; --piece) {
      const unsigned pick = random() % (sizeof kPieces / sizeof kPieces[0]);
      bytes += pick + 1 == sizeof kPieces / sizeof kPieces[0] ? kLong : kPieces[pick];
      if (random() % 40 == 0) bytes += '\0';
    }
    const std::string path = folder.Write("scenario.txt", bytes);
    ASSERT_EQ(ReplayedByTheStreamReader(path), ReplayedByTheManager(path))
        << testing::PrintToString(bytes);
  }
}

// Files of many blocks of the file buffer, so that records lie across the blocks' ends,
// of records that are mostly well formed, in time order with many equal times or in any
// order, over a few seconds or over nearly the whole range of times, and names of every
// length around the longest a record takes.
TEST(EventManagerCLITest, LongFilesAreLoadedAndReplayedAsTheStreamReaderReadsThem) {
  std::mt19937 random(27);
  TempDir folder;
  for (int trial = 0; trial < 12; ++trial) {
    std::string bytes;
    long long time = 0;
    while (bytes.size() < 300000) {
      time += trial % 2 ? random() % 3 : 0;
      long long written = trial % 2 ? time : static_cast<long long>(random() % 50);
      if (trial % 4 == 2) written += random() % 2 ? -2147483000LL : 2000000000LL;
      std::string name(random() % 4 == 0 ? 76 + random() % 6 : 1 + random() % 14, 'a');
      for (char& c : name) c = static_cast<char>('a' + random() % 3);
      const unsigned form = random() % 40;
      if (form == 0) name[random() % name.size()] = '\r';
      if (form == 1) bytes += "\t \n";
      if (form == 2) name[name.size() / 2] = '\0';
      bytes +=
          std::to_string(written) + (form == 3 ? "\n" : " ") + name + (form == 4 ? "\r\n" : "\n");
    }
    bytes += trial % 3 ? "" : "stop here\n1 a\n";
    const std::string path = folder.Write("scenario.txt", bytes);
    ASSERT_EQ(ReplayedByTheStreamReader(path), ReplayedByTheManager(path)) << "trial " << trial;
  }
}

// Scenarios in time order are replayed as they stand when every second's records share a
// name, and through the heap otherwise: one second of two names anywhere, or one record
// out of order, and the whole scenario must come out as the priority queue hands it out.
TEST(EventManagerCLITest, ScenariosFullOfEqualTimesAreReplayedInThePriorityQueuesOrder) {
  const char* const kNames[] = {"North", "South", "East", "West"};
  const int kRecords = 20000;
  const struct {
    const char* shape;
    int mixed_at;      // the record whose second is shared with another name, or -1
    int out_of_order;  // the record that comes before its time, or -1
  } kShapes[] = {
      {"every second of one name", -1, -1},
      {"two names in the first second", 1, -1},
      {"two names in the middle", kRecords / 2, -1},
      {"two names in the last second", kRecords - 1, -1},
      {"one record late in the file", -1, kRecords / 3},
      {"one record late at the end", -1, kRecords - 1},
  };
  std::mt19937 random(41);
  TempDir folder;
  for (const auto& shape : kShapes) {
    std::string bytes;
    long long time = 0;
    int name = 0;
    for (int record = 0; record < kRecords; ++record) {
      // Runs of up to six records of one second; a new second may keep the name.
      const bool same_second = record != 0 && random() % 6 != 0;
      if (!same_second) {
        time += 1 + random() % 2;
        name = random() % 4;
      }
      int written_name = name;
      long long written_time = time;
      if (record == shape.mixed_at) {
        // A second of its own: North South North South, say.
        written_time = time = time + 1;
        for (int each = 0; each < 3; ++each) {
          bytes += std::to_string(time) + " " + kNames[(name + each) % 2 + name / 2 * 2] + "\n";
        }
        written_name = (name + 3) % 2 + name / 2 * 2;
      }
      if (record == shape.out_of_order) written_time = time - 5;
      bytes += std::to_string(written_time) + " " + kNames[written_name] + "\n";
    }
    const std::string path = folder.Write("scenario.txt", bytes);
    ASSERT_EQ(ReplayedByTheStreamReader(path), ReplayedByTheManager(path)) << shape.shape;
  }
}

// Reads records until the first that cannot be read; each as "time|name".
std::vector<std::string> ReadRecords(std::istream& in) {
  std::vector<std::string> records;
  DetectorEvent event;
  while (in >> event) {
    records.push_back(std::to_string(event.GetTime()) + "|" + event.GetName().data());
  }
  return records;
}

TEST(DetectorEventTest, ReadsDecimalTimesAndTheRestOfTheLineUntilABadRecord) {
  const struct {
    const char* behaviour;
    std::string text;
    std::vector<std::string> records;
  } kCases[] = {
      {"time and name", "0 North\n5 East\n", {"0|North", "5|East"}},
      {"a leading zero is decimal", "08 North\n010 South\n", {"8|North", "10|South"}},
      {"no hex: the time stops at the x", "0x10 North\n", {"0|x10 North"}},
      {"signs", "+7 A\n-3 B\n", {"7|A", "-3|B"}},
      {"sign without digits stops", "1 A\n- 3 B\n4 C\n", {"1|A"}},
      {"widest 32-bit times", "2147483647 A\n-2147483648 B\n", {"2147483647|A", "-2147483648|B"}},
      {"above 32 bits stops", "1 A\n2147483648 B\n3 C\n", {"1|A"}},
      {"below 32 bits stops", "1 A\n-2147483649 B\n3 C\n", {"1|A"}},
      {"far too many digits stop", "1 A\n99999999999999999999 B\n", {"1|A"}},
      {"name on the next line", "7\nNorth\n", {"7|North"}},
      {"name right after the digits", "7North\n", {"7|North"}},
      {"name keeps inner and trailing blanks", "7   Main Street  \n", {"7|Main Street  "}},
      {"blank lines between records", "\n\n1 A\n\n\n2 B\n", {"1|A", "2|B"}},
      {"last line only a time", "5 A\n9\n", {"5|A"}},
      {"last line only a time, no line end", "5 A\n9", {"5|A"}},
      {"last line without line end", "5 A\n9 B", {"5|A", "9|B"}},
      {"a word instead of a time stops", "1 A\nlater North\n2 B\n", {"1|A"}},
      {"a name that begins with NUL stops", "5 A\n6 \0B\n7 C\n"s, {"5|A"}},
      {"name cut at 79, the rest read as the next record",
       "1 " + std::string(79, 'n') + "2 B\n",
       {"1|" + std::string(79, 'n'), "2|B"}},
  };
  for (const auto& row : kCases) {
    std::istringstream in(row.text);
    EXPECT_EQ(row.records, ReadRecords(in)) << row.behaviour;
  }
}

TEST(DetectorEventTest, FailedReadLeavesTheEventUnchanged) {
  std::istringstream in("5 A\n6\n");
  DetectorEvent event;
  ASSERT_TRUE(in >> event);
  EXPECT_FALSE(in >> event);
  EXPECT_EQ(5, event.GetTime());
  EXPECT_STREQ("A", event.GetName().data());
}

TEST(EventManagerCLITest, ScenarioIsReadInTextMode) {
  TempDir folder;
  EventManagerCLI events(String(folder
                                    .Write("scenario.txt",
                                           "1 North\r\n2 South\r\n\x1a"
                                           "3 East\r\n")
                                    .c_str()));
  EXPECT_EQ(2u, events.GetPendingCount());
  CapturedOutput output;
  events.FindEventsBetween(0, 5);
  const std::string stamp = Stamp(theTimer.GetCurrentTime());
  EXPECT_EQ(stamp + kVehicle + "North\n" + stamp + kVehicle + "South\n", output.Text());
}

// Two streams named North, both turned steady green by the one phase, each with a
// detector filed only with a manager of the test's own.
class TwoDetectorsTest : public ::testing::Test {
 protected:
  TwoDetectorsTest()
      : junction("2\nNorth\nNorth\n1\nGo\n5 5\ngreen\ngreen\n"),
        first(junction.Stream(0)),
        second(junction.Stream(1)),
        events(String(folder.Write("scenario.txt", "1 north\n2 North\n3 North\n").c_str())) {}

  // Replays one second, which fires one event.
  void ReplaySecond(long long second) {
    CapturedOutput ignored;
    events.FindEventsBetween(second - 1, second);
  }
  TrafficStream* LastTold() { return junction.GetPhase(0)->GetLastRequest().GetStream(); }

  TempDir folder;
  Junction junction;
  Detector first;
  Detector second;
  EventManagerCLI events;
};

TEST_F(TwoDetectorsTest, BothAreToldInRegistrationOrder) {
  events.AddDetector(&second);
  events.AddDetector(&first);
  ReplaySecond(1);
  EXPECT_FALSE(junction.Stream(0)->NeedsService()) << "north is not North";
  EXPECT_FALSE(junction.Stream(1)->NeedsService());
  ReplaySecond(2);
  EXPECT_TRUE(junction.Stream(0)->NeedsService());
  EXPECT_TRUE(junction.Stream(1)->NeedsService());
  EXPECT_EQ(junction.Stream(0), LastTold()) << "the detector registered last is told last";
}

TEST_F(TwoDetectorsTest, RemovingOneLeavesTheOther) {
  events.AddDetector(&first);
  events.AddDetector(&second);
  events.RemoveDetector(&first);
  events.RemoveDetector(&first);
  ReplaySecond(1);
  ReplaySecond(2);
  EXPECT_FALSE(junction.Stream(0)->NeedsService());
  EXPECT_TRUE(junction.Stream(1)->NeedsService());
  EXPECT_EQ(std::vector<Detector*>{&second}, events.GetDetectors("North"));
}

}  // namespace
