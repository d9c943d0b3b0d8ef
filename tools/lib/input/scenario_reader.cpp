#include "tools/lib/input/scenario_reader.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <istream>
#include <string_view>
#include <unordered_map>

#include "tools/lib/input/line_counting_buffer.h"

namespace junctra::tools {

namespace {

// The characters of a stream buffer for the record scanner, with the line of each.
class CountingSource {
 public:
  explicit CountingSource(std::streambuf* source) : f_source(source) {}
  static const int kEnd = std::char_traits<char>::eof();

  int Look() { return f_source->sgetc(); }
  void Take() {
    if (f_source->sbumpc() == '\n') ++f_line;
  }
  long long Line() const { return f_line; }

 private:
  std::streambuf* f_source;
  long long f_line = 1;
};

// Consumes the blanks and line ends the scanner would skip, so that the line of the
// record's time is known before it is scanned.
void SkipWhiteSpace(CountingSource* source) {
  while (IsScenarioWhiteSpace(source->Look())) source->Take();
}

}  // namespace

bool ReadScenarioRecord(LineCountingBuffer* lines, std::istream* in, ScenarioRecord* record) {
  // The record reader skips the same white space, so skipping it first changes nothing.
  lines->SkipWhiteSpace();
  record->line = lines->LineOfNext();
  return static_cast<bool>(*in >> record->event);
}

ScenarioRecords ReadScenario(std::streambuf* source, std::size_t expected) {
  ScenarioRecords scenario;
  scenario.events.reserve(expected);
  CountingSource in(source);
  // The names' places, found by their text: the keys are views of the names kept, in a
  // deque, which never moves them.
  std::deque<std::string> kept;
  std::unordered_map<std::string_view, std::uint32_t> places;
  long long time = 0;
  char name[kMaxLineRead + 1];
  bool at_end = false;
  for (;;) {
    SkipWhiteSpace(&in);
    const long long line = in.Line();
    if (!ScanScenarioRecord(in, &time, name, &at_end)) break;
    // junctra's names end at a NUL byte, as C strings do.
    const std::string_view text(name, std::strlen(name));
    auto found = places.find(text);
    if (found == places.end()) {
      kept.emplace_back(text);
      found = places.emplace(kept.back(), static_cast<std::uint32_t>(kept.size() - 1)).first;
    }
    scenario.events.push_back({static_cast<std::int32_t>(time), found->second, line});
  }
  scenario.names.assign(kept.begin(), kept.end());
  // Stable, so that the records due at one second keep the order of their lines. A
  // scenario is usually written in order of time, and then needs no sort and no buffer.
  const auto earlier = [](const ScenarioEvent& a, const ScenarioEvent& b) {
    return a.time < b.time;
  };
  if (!std::is_sorted(scenario.events.begin(), scenario.events.end(), earlier)) {
    std::stable_sort(scenario.events.begin(), scenario.events.end(), earlier);
  }
  return scenario;
}

}  // namespace junctra::tools
