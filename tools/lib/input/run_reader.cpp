#include "tools/lib/input/run_reader.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <limits>
#include <ostream>
#include <unordered_set>

#include "code/outfmt.h"
#include "code/siglist.h"
#include "tools/lib/input/plan_reader.h"

namespace junctra::tools {

namespace {

using outfmt::kDetection;
using outfmt::kNotice;
using outfmt::kStreamPrefix;

// The digits of the latest time junctra's clock can show. A detection with such a time and
// the longest name junctra reads is the longest line it writes.
constexpr std::size_t kLongestTime = std::numeric_limits<long long>::digits10 + 1;

// Whether `text` starts with one of junctra's own texts, whose length the compiler knows: a
// comparison it can do in place, for the tests made on every line.
template <std::size_t N>
bool StartsWith(std::string_view text, const char (&prefix)[N]) {
  return text.size() >= N - 1 && std::memcmp(text.data(), prefix, N - 1) == 0;
}

template <std::size_t N>
bool Is(std::string_view text, const char (&whole)[N]) {
  return text.size() == N - 1 && std::memcmp(text.data(), whole, N - 1) == 0;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

const SignalSetting kSettings[] = {
    SignalFace::sf_flash_green, SignalFace::sf_flash_amber, SignalFace::sf_flash_red,
    SignalFace::sf_green,       SignalFace::sf_amber,       SignalFace::sf_red,
};

// " is ", then the words the console device writes for `setting`.
std::string SettingWords(const SignalSetting& setting) {
  static const char* const kColours[] = {outfmt::kGreen, outfmt::kAmber, outfmt::kRed};
  std::string words = outfmt::kStreamIs;
  if (setting.IsFlashing()) words += outfmt::kFlashing;
  return words + kColours[setting.GetState()];
}

// The place of `setting` in kSettings, whose flashing settings come first, each three in
// the order of their colours.
std::size_t PlaceOf(const SignalSetting& setting) {
  return (setting.IsFlashing() ? 0 : 3) + static_cast<std::size_t>(setting.GetState());
}

// The words of each of kSettings, in its order.
const std::vector<std::string>& AllSettingWords() {
  static const std::vector<std::string> kWords = [] {
    std::vector<std::string> words;
    for (const SignalSetting& known : kSettings) words.push_back(SettingWords(known));
    return words;
  }();
  return kWords;
}

// A stream line: the prefix, the name, then the setting as the console device writes it.
// `words` are AllSettingWords().
bool SplitStream(std::string_view line, const std::vector<std::string>& words,
                 std::string_view* name, SignalSetting* setting) {
  if (!StartsWith(line, kStreamPrefix)) return false;
  const std::string_view rest = line.substr(outfmt::Length(kStreamPrefix));
  for (std::size_t index = 0; index < words.size(); ++index) {
    if (!EndsWith(rest, words[index])) continue;
    *name = rest.substr(0, rest.size() - words[index].size());
    *setting = kSettings[index];
    return true;
  }
  return false;
}

// A stream line of the stream `name`, as every heading after the first has them: the
// prefix, the name, then exactly the words of a setting. No setting's words end another's,
// so this reads the line as SplitStream does, without looking for the name. The words of
// `likely`, a place in kSettings, are tried first.
bool MatchStream(std::string_view line, const std::string& name,
                 const std::vector<std::string>& words, std::size_t likely,
                 SignalSetting* setting) {
  const std::size_t prefix = outfmt::Length(kStreamPrefix);
  if (line.size() < prefix + name.size() || line.compare(prefix, name.size(), name) != 0 ||
      !StartsWith(line, kStreamPrefix)) {
    return false;
  }
  const std::string_view rest = line.substr(prefix + name.size());
  if (rest == words[likely]) {
    *setting = kSettings[likely];
    return true;
  }
  for (std::size_t index = 0; index < words.size(); ++index) {
    if (rest.size() != words[index].size() || rest != words[index]) continue;
    *setting = kSettings[index];
    return true;
  }
  return false;
}

enum class Timed { kNone, kTimed, kTooLate };

// A time-stamped line as the console device lays it out: the time without leading zeros,
// padded with blanks to the time width, the separator, the text.
Timed SplitTimed(std::string_view line, long long* time, std::string_view* text) {
  const char* const data = line.data();
  const std::size_t size = line.size();
  std::size_t blanks = 0;
  while (blanks < size && data[blanks] == ' ') ++blanks;
  // The digits are converted as they are found, up to as many as the latest time has: in
  // 64 unsigned bits those cannot overflow.
  std::size_t end = blanks;
  unsigned long long value = 0;
  for (; end < size; ++end) {
    const unsigned digit = static_cast<unsigned char>(data[end]) - static_cast<unsigned>('0');
    if (digit > 9) break;
    if (end - blanks < kLongestTime) value = value * 10 + digit;
  }
  const std::size_t digits = end - blanks;
  const std::size_t padding = digits < outfmt::kTimeWidth ? outfmt::kTimeWidth - digits : 0;
  if (digits == 0 || blanks != padding || (digits > 1 && data[blanks] == '0')) {
    return Timed::kNone;
  }
  if (line.substr(end, outfmt::Length(outfmt::kTimeSeparator)) != outfmt::kTimeSeparator) {
    return Timed::kNone;
  }
  if (digits > kLongestTime ||
      value > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
    return Timed::kTooLate;
  }
  *time = static_cast<long long>(value);
  *text = line.substr(end + outfmt::Length(outfmt::kTimeSeparator));
  return Timed::kTimed;
}

// The lines of a stream buffer, read a block at a time, with one line of look-ahead: the
// current line and the one after it, each without its line end. A line that lies within
// the block is a view of it; one across the block's end, and the current line when the
// block is read again, are copied first. A line longer than `limit` is not read beyond
// limit + 1 characters.
class LineSource {
 public:
  enum Result { kLine, kEnd, kTooLong };

  LineSource(std::streambuf* source, std::size_t limit) : f_source(source), f_limit(limit) {
    f_ahead_result = Read();
  }

  std::string_view Current() const { return f_current; }
  Result CurrentResult() const { return f_current_result; }
  std::string_view Ahead() const { return f_ahead; }
  Result AheadResult() const { return f_ahead_result; }

  // Makes the line ahead the current one, and reads the next.
  void Advance() {
    f_current_result = f_ahead_result;
    if (f_ahead.data() == f_spill.data()) {
      f_held.swap(f_spill);
      f_current = f_held;
    } else {
      f_current = f_ahead;
    }
    f_ahead_result = f_current_result == kLine ? Read() : kEnd;
    if (f_ahead_result != kLine) f_ahead = std::string_view();
  }

 private:
  // Reads the next line into f_ahead.
  Result Read() {
    bool spilled = false;
    for (;;) {
      // A last line without its line end counts, as a run cut short leaves it.
      if (f_begin == f_end && !Refill()) {
        f_ahead = f_spill;
        return spilled ? kLine : kEnd;
      }
      const char* const start = f_block + f_begin;
      const std::size_t available = f_end - f_begin;
      const void* found = std::memchr(start, '\n', available);
      const std::size_t length =
          found ? static_cast<std::size_t>(static_cast<const char*>(found) - start) : available;
      if (found && !spilled) {
        f_begin += length + 1;
        f_ahead = std::string_view(start, length);
        if (length > f_limit) return kTooLong;
        return kLine;
      }
      if (!spilled) f_spill.clear();
      spilled = true;
      f_spill.append(start, std::min(length, f_limit + 1 - f_spill.size()));
      f_begin += found ? length + 1 : length;
      if (f_spill.size() > f_limit || found) {
        f_ahead = f_spill;
        return f_spill.size() > f_limit ? kTooLong : kLine;
      }
    }
  }

  // Reads the next block, after copying the current line if it is a view of this one.
  bool Refill() {
    if (f_current.data() >= f_block && f_current.data() < f_block + sizeof f_block) {
      f_held.assign(f_current.data(), f_current.size());
      f_current = f_held;
    }
    f_begin = 0;
    const std::streamsize got = f_source->sgetn(f_block, sizeof f_block);
    f_end = got > 0 ? static_cast<std::size_t>(got) : 0;
    return f_end > 0;
  }

  std::streambuf* f_source;
  std::size_t f_limit;
  char f_block[1 << 16];
  std::size_t f_begin = 0;
  std::size_t f_end = 0;
  std::string_view f_current;
  Result f_current_result = kEnd;
  std::string_view f_ahead;
  Result f_ahead_result = kEnd;
  std::string f_spill;  // the line ahead when it lies across blocks
  std::string f_held;   // the current line when it is no view of the block
};

class LogParser {
 public:
  LogParser(std::streambuf* source, const Plan* plan, RunNameTable* names, RunSink* sink);

  bool Parse(std::string* error);

 private:
  // Moves to the next line, reading the one after it.
  void Advance();
  bool AheadIsStreamLine() const {
    return f_source.AheadResult() == LineSource::kLine &&
           StartsWith(f_source.Ahead(), kStreamPrefix);
  }
  bool StartsCycle(std::size_t index) const { return index % 2 == 0; }
  bool IsHeading(long long time, std::string_view text) const;
  // Takes the heading on the current line and the stream lines under it.
  bool TakeHeading(long long time, std::string_view phase, std::string* error);
  bool TakeDetection(long long time, std::string_view text, std::string* error);
  bool Refuse(const std::string& why, std::string* error) const {
    return FailAt(f_number, why, error);
  }
  bool FailAt(long long line, const std::string& why, std::string* error) const {
    *error = "line " + std::to_string(line) + ": " + why;
    return false;
  }

  LineSource f_source;
  // Looked up once here rather than on each stream line, where the check of a local
  // static's first use would cost more than the comparison.
  const std::vector<std::string>& f_words = AllSettingWords();
  RunNameTable* f_names;
  RunSink* f_sink;
  // The phase names under which a plan without streams has no green time: there a line
  // at the green's start can only be the next heading.
  std::unordered_set<std::string> f_zero_green_names;
  bool f_plan_without_streams = false;
  std::vector<std::string> f_streams;  // from the first heading
  std::size_t f_headings = 0;          // read so far
  RunHeading f_last;                   // the latest of them
  RunHeading f_next;                   // the one being read, kept for its room
  std::string_view f_line;             // the current line, until the next Advance
  LineSource::Result f_result = LineSource::kEnd;
  long long f_number = 0;  // of the current line
  bool f_after_detection = false;
};

LogParser::LogParser(std::streambuf* source, const Plan* plan, RunNameTable* names, RunSink* sink)
    : f_source(source, LongestRunLine()), f_names(names), f_sink(sink) {
  if (plan && plan->streams.empty()) {
    f_plan_without_streams = true;
    std::unordered_set<std::string> timed;
    for (const PlanPhase& phase : plan->phases) {
      if (phase.min_green > 0) timed.insert(phase.name);
    }
    for (const PlanPhase& phase : plan->phases) {
      if (!timed.count(phase.name)) f_zero_green_names.insert(phase.name);
    }
  }
}

void LogParser::Advance() {
  f_source.Advance();
  f_line = f_source.Current();
  f_result = f_source.CurrentResult();
  ++f_number;
}

// A phase may be named like a detection. A heading has the stream lines under it; a
// detection carries the start of the interval it came in, so a later time is a heading.
// Without streams, a phase's green follows its change at once, and a detection can come
// only in a green that lasts.
bool LogParser::IsHeading(long long time, std::string_view text) const {
  if (f_headings == 0 || !StartsWith(text, kDetection) || AheadIsStreamLine()) return true;
  if (!f_streams.empty()) return false;
  if (time > f_last.time || StartsCycle(f_headings - 1)) return true;
  return f_plan_without_streams && f_zero_green_names.count(f_last.phase) > 0;
}

bool LogParser::TakeHeading(long long time, std::string_view phase, std::string* error) {
  const long long heading_line = f_number;
  const bool first = f_headings == 0;
  if (!first && time < f_last.time) return Refuse("the time goes back", error);
  if (!StartsCycle(f_headings) && f_last.phase != phase) {
    return Refuse("the phase's green starts under another name than its change", error);
  }
  RunHeading& heading = f_next;
  heading.time = time;
  heading.phase.assign(phase);
  heading.settings.clear();
  heading.line = heading_line;
  while (AheadIsStreamLine()) {
    Advance();
    std::string_view name;
    SignalSetting setting = SignalFace::sf_red;
    const std::size_t position = heading.settings.size();
    // Under every heading after the first, the line of the stream expected there.
    if (!first && position < f_streams.size() &&
        // Most streams show what they showed under the heading before.
        MatchStream(f_line, f_streams[position], f_words, PlaceOf(f_last.settings[position]),
                    &setting)) {
      heading.settings.push_back(setting);
      continue;
    }
    if (!SplitStream(f_line, f_words, &name, &setting)) {
      return Refuse("a stream line without a signal junctra shows", error);
    }
    if (first) {
      f_streams.emplace_back(name);
    } else {
      return Refuse("the streams differ from those under the first heading", error);
    }
    heading.settings.push_back(setting);
  }
  if (heading.settings.size() != f_streams.size()) {
    return FailAt(heading_line, "the heading lists fewer streams than the first one", error);
  }
  if (first && !f_sink->Streams(f_streams, error)) return false;
  if (!f_sink->Heading(heading, f_headings, error)) return false;
  std::swap(f_last, f_next);
  ++f_headings;
  return true;
}

bool LogParser::TakeDetection(long long time, std::string_view text, std::string* error) {
  if (time < f_last.time) return Refuse("the time goes back", error);
  if (time > f_last.time) return Refuse("a detection stamped after its interval's start", error);
  const RunName stream = f_names->Share(text.substr(outfmt::Length(kDetection)));
  return f_sink->Detection(RunDetection{time, time, stream, f_headings - 1, f_number}, error);
}

bool LogParser::Parse(std::string* error) {
  for (Advance(); f_result != LineSource::kEnd; Advance()) {
    if (f_result == LineSource::kTooLong)
      return Refuse("longer than any line junctra writes", error);
    const bool after_detection = f_after_detection;
    f_after_detection = false;
    if (Is(f_line, kNotice)) {
      if (!after_detection) return Refuse("a notice that follows no detection", error);
      f_after_detection = true;
      continue;
    }
    long long time = 0;
    std::string_view text;
    const Timed timed = SplitTimed(f_line, &time, &text);
    if (timed == Timed::kTooLate)
      return Refuse("a time later than junctra's clock can show", error);
    if (timed == Timed::kNone) return Refuse("not a line of junctra's standard output", error);
    if (IsHeading(time, text)) {
      if (!TakeHeading(time, text, error)) return false;
      continue;
    }
    if (!TakeDetection(time, text, error)) return false;
    f_after_detection = true;
  }
  if (f_headings == 0) {
    *error = "no phase heading: is this junctra's standard output?";
    return false;
  }
  return true;
}

// Keeps everything in a RunLog.
class LogKeeper : public RunSink {
 public:
  explicit LogKeeper(RunLog* log) : f_log(log) {}
  bool Streams(const std::vector<std::string>& streams, std::string*) override {
    f_log->streams = streams;
    return true;
  }
  bool Heading(const RunHeading& heading, std::size_t, std::string*) override {
    f_log->headings.push_back(heading);
    return true;
  }
  bool Detection(const RunDetection& detection, std::string*) override {
    f_log->detections.push_back(detection);
    return true;
  }

 private:
  RunLog* f_log;
};

}  // namespace

const RunName::Entry& RunName::Empty() {
  static const Entry kEmpty{std::string(), ~std::size_t(0)};
  return kEmpty;
}

std::ostream& operator<<(std::ostream& out, const RunName& name) { return out << name.str(); }

RunName RunNameTable::Share(std::string_view text) {
  if (const RunName* found = f_index.Find(text)) return *found;
  f_entries.push_back({std::string(text), f_entries.size()});
  const RunName::Entry& kept = f_entries.back();
  return f_index.Add(kept.text, RunName(kept));
}

std::size_t LongestRunLine() {
  return kLongestTime + outfmt::Length(outfmt::kTimeSeparator) + outfmt::Length(kDetection) +
         kLongestNameLine;
}

namespace {

// The most detections the rest of `in` can hold, where its size can be told (a file, a
// text in memory), else 0: a detection line takes at least a time, the separator, the
// words and a name of one character, with its line end.
std::size_t MostDetections(std::istream& in) {
  std::streambuf* buffer = in.rdbuf();
  const std::streampos here = buffer->pubseekoff(0, std::ios::cur, std::ios::in);
  if (here == std::streampos(-1)) return 0;
  const std::streampos end = buffer->pubseekoff(0, std::ios::end, std::ios::in);
  buffer->pubseekpos(here, std::ios::in);
  if (end == std::streampos(-1) || end <= here) return 0;
  const std::size_t shortest =
      outfmt::kTimeWidth + outfmt::Length(outfmt::kTimeSeparator) + outfmt::Length(kDetection) + 2;
  return static_cast<std::size_t>(end - here) / shortest;
}

}  // namespace

bool ReadRunLog(std::istream& in, const Plan* plan, RunLog* log, std::string* error) {
  *log = RunLog();
  // Room for every detection the input can hold, reserved at once: what no detection
  // fills is never touched and costs no memory, and the detections are never copied as
  // they come.
  log->detections.reserve(MostDetections(in));
  LogKeeper keeper(log);
  return ReadRun(in, plan, log->names.get(), &keeper, error);
}

bool ReadRun(std::istream& in, const Plan* plan, RunNameTable* names, RunSink* sink,
             std::string* error) {
  return LogParser(in.rdbuf(), plan, names, sink).Parse(error);
}

bool ReadRunLog(std::istream& in, RunLog* log, std::string* error) {
  return ReadRunLog(in, nullptr, log, error);
}

}  // namespace junctra::tools
