// The scenario's records as junctra replays them: read as junctra reads them, put in order
// of time, each with the line its time is on.
#include "tools/lib/input/scenario_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <istream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tools/lib/input/line_counting_buffer.h"

namespace junctra::tools {
namespace {

// A plain form for the records of both readers, with the name copied out as text, so that their
// results can be compared directly.
struct Record {
  long long time;
  std::string name;
  long long line;
  bool operator==(const Record& other) const {
    return time == other.time && name == other.name && line == other.line;
  }
};

// Lets a failed comparison print the records; the quotes make blanks at the end of a name visible.
std::ostream& operator<<(std::ostream& out, const Record& record) {
  return out << record.time << " '" << record.name << "' line " << record.line;
}

TEST(ScenarioReaderTest, ReadsTheRecordsJunctraReplaysInTheirOrder) {
  // Longer than the 79 characters a name holds. In the case that uses all 85, the 6 left over are
  // read where a time is due, and since they are no number the reading ends after one record.
  const std::string long_name(85, 'x');
  const struct {
    const char* name;
    std::string text;
    std::vector<Record> records;
  } kCases[] = {
      {"out of order, equal times in the file's order",
       "12 North\n5 East\n\n  5 West\n0 North",
       {{0, "North", 5}, {5, "East", 2}, {5, "West", 4}, {12, "North", 1}}},
      {"blanks inside and after a name are part of it; a sign is read",
       "7   Main Street  \n+3 A\n-2 B\n",
       {{-2, "B", 3}, {3, "A", 2}, {7, "Main Street  ", 1}}},
      {"a name on the line after its time",
       "7\nNorth\n9 South\n",
       {{7, "North", 1}, {9, "South", 3}}},
      {"reading stops at a word where a time is due", "1 A\nlater North\n2 B\n", {{1, "A", 1}}},
      {"a time beyond 32 bits ends the reading", "1 A\n2147483648 B\n2 C\n", {{1, "A", 1}}},
      {"a time cut short by the end holds no record", "1 A\n5", {{1, "A", 1}}},
      {"a name ends at 79 characters, the rest of its line read as the next record",
       "1 " + long_name + "\n",
       {{1, std::string(79, 'x'), 1}}},
      {"a name ends at a NUL byte", std::string("4 ab\0cd\n", 8), {{4, "ab", 1}}},
      {"a name of 78 characters, then one of 79 whose line end opens no record",
       "1 " + std::string(78, 'y') + "\n2 " + long_name.substr(0, 79) + "\n3 C\n",
       {{1, std::string(78, 'y'), 1}, {2, std::string(79, 'x'), 2}, {3, "C", 3}}},
      {"tabs before a name; a carriage return before the line end is part of it",
       "5\t\tA\r\n6 \t B\n",
       {{5, "A\r", 1}, {6, "B", 2}}},
      {"a time of nine digits and one of ten",
       "999999999 A\n2147483647 B\n",
       {{999999999, "A", 1}, {2147483647, "B", 2}}},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    std::stringbuf source(test.text);
    const ScenarioRecords scenario = ReadScenario(&source);
    std::vector<Record> records;
    for (const ScenarioEvent& event : scenario.events) {
      // An event does not hold the text of its name; the records it came from look it up.
      records.push_back({event.time, scenario.Name(event), event.line});
    }
    EXPECT_EQ(test.records, records);
  }
}

// Every record as junctra's record reader reads it, one after another, put in order of
// time as junctra replays them.
std::vector<Record> ReadOneByOne(const std::string& text) {
  std::stringbuf source(text);
  LineCountingBuffer lines(&source);
  std::istream in(&lines);
  std::vector<Record> records;
  for (ScenarioRecord record; ReadScenarioRecord(&lines, &in, &record);) {
    // The name is taken as a C string, so it ends at its first NUL byte.
    records.push_back({record.event.GetTime(), record.event.GetName().data(), record.line});
  }
  // The sort must be stable: records of equal time are replayed in the file's order, and a plain
  // sort could swap them.
  std::stable_sort(records.begin(), records.end(),
                   [](const Record& a, const Record& b) { return a.time < b.time; });
  return records;
}

// Long scenarios of every form a record takes, across the edges of the blocks read: the
// records read straight from the block are those junctra's record reader reads.
TEST(ScenarioReaderTest, ReadsEveryFormAsJunctrasRecordReaderDoes) {
  const char* const kTimes[] = {"0",      "7",         "+3",         "-12",
                                "000042", "123456789", "2147483647", "86400"};
  // The last two gaps contain a line feed, which puts the name on the line after its time; the
  // record's line must still be that of the time.
  const char* const kGaps[] = {" ", "\t", "  \t ", "\n", " \r\n "};
  const char* const kEnds[] = {"\n", "\r\n", "\n\n", "  \n"};
  // The fixed seed gives the same texts in each run, so a scenario's number in a failure is enough
  // to find its text again.
  std::mt19937 random(5);
  for (int scenario = 0; scenario < 20; ++scenario) {
    std::string text;
    while (text.size() < 3 * 65536) {
      text += kTimes[random() % std::size(kTimes)];
      text += kGaps[random() % std::size(kGaps)];
      // About one name in eight gets 70 to 89 characters, on both sides of the 79 a name holds;
      // the others get 1 to 12.
      const std::size_t length = random() % 8 == 0 ? 70 + random() % 20 : 1 + random() % 12;
      for (std::size_t at = 0; at < length; ++at) {
        // About one character in fifty is a NUL byte, which ends the name early while the rest of
        // it must still be consumed.
        text += random() % 50 == 0 ? '\0' : static_cast<char>('a' + random() % 26);
      }
      text += kEnds[random() % std::size(kEnds)];
    }
    std::stringbuf source(text);
    const ScenarioRecords read = ReadScenario(&source);
    std::vector<Record> records;
    for (const ScenarioEvent& event : read.events) {
      records.push_back({event.time, read.Name(event), event.line});
    }
    ASSERT_EQ(ReadOneByOne(text), records) << scenario;
  }
}

TEST(ScenarioReaderTest, KeepsEachNameOnce) {
  std::stringbuf source("0 A\n1 B\n2 A\n3 A\n4 B\n");
  const ScenarioRecords scenario = ReadScenario(&source);
  // Names stand in the order in which they first appear.
  EXPECT_EQ((std::vector<std::string>{"A", "B"}), scenario.names);
  ASSERT_EQ(5u, scenario.events.size());
  // Both events are of A, so they refer to the same entry of `names`.
  EXPECT_EQ(scenario.events[0].name, scenario.events[3].name);
}

}  // namespace
}  // namespace junctra::tools
