#include "tools/lib/input/scenario_reader.h"

#include <istream>
#include <string>
#include <unordered_map>

#include "tools/lib/input/line_counting_buffer.h"

namespace junctra::tools {

bool ReadScenarioRecord(LineCountingBuffer* lines, std::istream* in, ScenarioRecord* record) {
  // The record reader skips the same white space, so skipping it first changes nothing.
  lines->SkipWhiteSpace();
  record->line = lines->LineOfNext();
  return static_cast<bool>(*in >> record->event);
}

std::vector<ScenarioRecord> ReadScenario(std::streambuf* source, std::size_t expected) {
  LineCountingBuffer lines(source);
  std::istream in(&lines);
  std::vector<ScenarioRecord> records;
  records.reserve(expected);
  // Every record of a name holds the String of the first one, as junctra's events do, so
  // that a record costs its own few bytes and no copy of its name.
  std::unordered_map<std::string, String> names;
  for (ScenarioRecord record; ReadScenarioRecord(&lines, &in, &record);) {
    const String& name =
        names.emplace(record.event.GetName().data(), record.event.GetName()).first->second;
    record.event = DetectorEvent(name, record.event.GetTime());
    records.push_back(record);
  }
  return records;
}

}  // namespace junctra::tools
