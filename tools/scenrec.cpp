#include "scenrec.h"

#include <istream>

#include "tools/linebuf.h"

bool ReadScenarioRecord(LineCountingBuffer* lines, std::istream* in, ScenarioRecord* record) {
  // The record reader skips the same white space, so skipping it first changes nothing.
  lines->SkipWhiteSpace();
  record->line = lines->LineOfNext();
  return static_cast<bool>(*in >> record->event);
}

std::vector<ScenarioRecord> ReadScenario(std::streambuf* source) {
  LineCountingBuffer lines(source);
  std::istream in(&lines);
  std::vector<ScenarioRecord> records;
  for (ScenarioRecord record; ReadScenarioRecord(&lines, &in, &record);) records.push_back(record);
  return records;
}
