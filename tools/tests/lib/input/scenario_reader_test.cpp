// The scenario's records as junctra replays them: read as junctra reads them, put in order
// of time, each with the line its time is on.
#include "tools/lib/input/scenario_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace junctra::tools {
namespace {

struct Record {
  long long time;
  std::string name;
  long long line;
  bool operator==(const Record& other) const {
    return time == other.time && name == other.name && line == other.line;
  }
};

std::ostream& operator<<(std::ostream& out, const Record& record) {
  return out << record.time << " '" << record.name << "' line " << record.line;
}

TEST(ScenarioReaderTest, ReadsTheRecordsJunctraReplaysInTheirOrder) {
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
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    std::stringbuf source(test.text);
    const ScenarioRecords scenario = ReadScenario(&source);
    std::vector<Record> records;
    for (const ScenarioEvent& event : scenario.events) {
      records.push_back({event.time, scenario.Name(event), event.line});
    }
    EXPECT_EQ(test.records, records);
  }
}

TEST(ScenarioReaderTest, KeepsEachNameOnce) {
  std::stringbuf source("0 A\n1 B\n2 A\n3 A\n4 B\n");
  const ScenarioRecords scenario = ReadScenario(&source);
  EXPECT_EQ((std::vector<std::string>{"A", "B"}), scenario.names);
  ASSERT_EQ(5u, scenario.events.size());
  EXPECT_EQ(scenario.events[0].name, scenario.events[3].name);
}

}  // namespace
}  // namespace junctra::tools
