#include "tools/lib/input/scenario_reader.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <istream>
#include <memory>
#include <string_view>

#include "tools/lib/input/line_counting_buffer.h"
#include "tools/lib/text/exact_names.h"

namespace junctra::tools {

namespace {

// The characters of a stream buffer for the record scanner, with the line of each, taken a
// block at a time into a buffer of its own and scanned there in place.
class CountingSource {
 public:
  explicit CountingSource(std::streambuf* source) : f_source(source) {}
  CountingSource(const CountingSource&) = delete;
  CountingSource& operator=(const CountingSource&) = delete;
  static const int kEnd = -1;

  int Look() {
    if (f_at == f_end && !Refill()) return kEnd;
    return static_cast<unsigned char>(*f_at);
  }
  // Only after Look has seen a character.
  void Take() {
    if (*f_at++ == '\n') ++f_line;
  }
  long long Line() const { return f_line; }

  // The record at hand when it has the usual form and lies within the block: up to nine
  // digits, blanks or tabs, then a name shorter than kMaxLineRead that does not start with
  // a NUL byte, and its line end. It is then taken, as ScanScenarioRecord would take it,
  // and true; otherwise nothing is taken, and the scanner reads it.
  bool TakePlainRecord(long long* time, std::string_view* name) {
    const char* at = f_at;
    long long value = 0;
    while (at < f_end && at - f_at < 9 && *at >= '0' && *at <= '9')
      value = value * 10 + (*at++ - '0');
    if (at == f_at || at == f_end || (*at != ' ' && *at != '\t')) return false;
    while (at < f_end && (*at == ' ' || *at == '\t')) ++at;
    const std::size_t room = static_cast<std::size_t>(f_end - at);
    const char* line_end =
        static_cast<const char*>(std::memchr(at, '\n', std::min<std::size_t>(room, kMaxLineRead)));
    // The scanner takes a line of kMaxLineRead characters or more in pieces, and one that
    // starts with another white space its own way.
    if (!line_end || line_end == at || *at == '\0' || IsScenarioWhiteSpace(*at)) return false;
    const char* nul = static_cast<const char*>(std::memchr(at, '\0', line_end - at));
    *name = std::string_view(at, (nul ? nul : line_end) - at);
    *time = value;
    f_at = line_end + 1;
    ++f_line;
    return true;
  }

 private:
  bool Refill() {
    const std::streamsize got = f_source->sgetn(f_block, sizeof f_block);
    f_at = f_block;
    f_end = f_block + (got > 0 ? got : 0);
    return f_at != f_end;
  }

  std::streambuf* f_source;
  char f_block[1 << 16];
  const char* f_at = f_block;
  const char* f_end = f_block;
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
  // The source's buffer is read ahead by a block, which no reader of it needs afterwards:
  // a scenario is read whole.
  std::unique_ptr<CountingSource> in_block = std::make_unique<CountingSource>(source);
  CountingSource& in = *in_block;
  // The names' places, found by their text: the keys are views of the names kept, in a
  // deque, which never moves them.
  std::deque<std::string> kept;
  ExactNames<std::uint32_t> places;
  long long time = 0;
  char name[kMaxLineRead + 1];
  bool at_end = false;
  for (;;) {
    SkipWhiteSpace(&in);
    const long long line = in.Line();
    std::string_view text;
    if (!in.TakePlainRecord(&time, &text)) {
      if (!ScanScenarioRecord(in, &time, name, &at_end)) break;
      // junctra's names end at a NUL byte, as C strings do.
      text = std::string_view(name, std::strlen(name));
    }
    const std::uint32_t* found = places.Find(text);
    if (!found) {
      kept.emplace_back(text);
      found = &places.Add(kept.back(), static_cast<std::uint32_t>(kept.size() - 1));
    }
    scenario.events.push_back({static_cast<std::int32_t>(time), *found, line});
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
