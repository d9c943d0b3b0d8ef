#ifndef JUNCTRA_TOOLS_LIB_INPUT_SCENARIO_READER_H
#define JUNCTRA_TOOLS_LIB_INPUT_SCENARIO_READER_H

#include <iosfwd>
#include <streambuf>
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

// The records junctra replays from `source`, in file order. The source is borrowed.
// `expected`, the number of records the caller expects, reserves their room at once.
std::vector<ScenarioRecord> ReadScenario(std::streambuf* source, std::size_t expected = 0);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_INPUT_SCENARIO_READER_H
