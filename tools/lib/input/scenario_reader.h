#ifndef JUNCTRA_TOOLS_LIB_INPUT_SCENARIO_READER_H
#define JUNCTRA_TOOLS_LIB_INPUT_SCENARIO_READER_H

#include <cstdint>
#include <iosfwd>
#include <streambuf>
#include <string>
#include <vector>

#include "code/events_c.h"

namespace junctra::tools {

class LineCountingBuffer;

// A scenario record as junctra reads it, and the line of the scenario its time is on.
struct ScenarioRecord {
  DetectorEvent event;
  long long line = 0;
};

// Reads the next record from `in`, whose buffer is `lines`, as junctra reads it, and sets
// record->line also when the read fails. False, with `in` failed, at a record that cannot
// be read: junctra reads no further.
bool ReadScenarioRecord(LineCountingBuffer* lines, std::istream* in, ScenarioRecord* record);

// One record of a scenario: its time, its name as a place in the scenario's list of
// names, and the line of the scenario its time is on.
struct ScenarioEvent {
  std::int32_t time = 0;
  std::uint32_t name = 0;
  long long line = 0;
};

// The records junctra replays from a scenario, in the order junctra replays them: by
// time, and those due at one second in the order of their lines. Each distinct name is
// kept once, so a record costs its 16 bytes whatever its name.
struct ScenarioRecords {
  std::vector<std::string> names;  // in the order first read
  std::vector<ScenarioEvent> events;
  const std::string& Name(const ScenarioEvent& event) const { return names[event.name]; }
};

// The records junctra replays from `source`, which is borrowed. `expected`, the number of
// records the caller expects, reserves their room at once. Records are read with
// junctra's own record scanner, straight from the source's buffer: no record costs an
// allocation of its own.
ScenarioRecords ReadScenario(std::streambuf* source, std::size_t expected = 0);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_INPUT_SCENARIO_READER_H
