/*
 * Takes a run's output apart line by line into headings, streams and detections, refusing the
 * whole of it at the first line that does not fit. ReadRunLog gathers the lines and hands them to
 * a LogParser, whose Parse walks them with one cursor, f_next, and looks one line ahead to tell a
 * heading from a detection. The first heading fixes the list of streams, and each later one must
 * repeat it in the same order. Detections refer to the latest heading by index, so headings have
 * to be stored as they come.
 */
#include "runlog.h"

#include <istream>

#include "code/outfmt.h"
#include "code/siglist.h"

namespace {

using outfmt::kDetection;
using outfmt::kNotice;
using outfmt::kStreamPrefix;

bool StartsWith(const std::string& text, const std::string& prefix) {
  // A text shorter than the prefix is compared as far as it goes and so comes out unequal.
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  // The size test has to come first: the subtraction below is unsigned and would wrap for a text
  // shorter than the suffix.
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A time-stamped line: the time right-aligned in at least four columns, " : ", the text.
bool SplitTimed(const std::string& line, long long* time, std::string* text) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  // Marks where the digits begin, so that i == digits below means there were none. "  12 : A"
  // gives time 12 and text "A".
  const std::size_t digits = i;
  long long value = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
    if (value > (1LL << 60)) return false;
    value = value * 10 + (line[i] - '0');
    ++i;
  }
  const std::size_t separator = outfmt::Length(outfmt::kTimeSeparator);
  if (i == digits || line.compare(i, separator, outfmt::kTimeSeparator) != 0) return false;
  *time = value;
  *text = line.substr(i + separator);
  return true;
}

const SignalSetting kSettings[] = {
    SignalFace::sf_flash_green, SignalFace::sf_flash_amber, SignalFace::sf_flash_red,
    SignalFace::sf_green,       SignalFace::sf_amber,       SignalFace::sf_red,
};

// " is ", then the words the console device writes for `setting`.
std::string SettingWords(const SignalSetting& setting) {
  // Indexed by GetState(), so the order here has to follow the values of the signal states.
  static const char* const kColours[] = {outfmt::kGreen, outfmt::kAmber, outfmt::kRed};
  std::string words = outfmt::kStreamIs;
  if (setting.IsFlashing()) words += outfmt::kFlashing;
  return words + kColours[setting.GetState()];
}

// A stream line: the name, " is ", then the setting as the console device writes it.
bool SplitStream(const std::string& line, std::string* name, SignalSetting* setting) {
  if (!StartsWith(line, kStreamPrefix)) return false;
  const std::string rest = line.substr(outfmt::Length(kStreamPrefix));
  // Matching from the end of the line leaves a name that itself contains " is " whole: after the
  // prefix, "X is Y is red" gives the name "X is Y".
  for (const SignalSetting& known : kSettings) {
    const std::string words = SettingWords(known);
    if (!EndsWith(rest, words)) continue;
    *name = rest.substr(0, rest.size() - words.size());
    *setting = known;
    return true;
  }
  return false;
}

class LogParser {
 public:
  LogParser(const std::vector<std::string>& lines, RunLog* log) : f_lines(lines), f_log(log) {}

  bool Parse(std::string* error);

 private:
  bool IsStreamLine(std::size_t index) const {
    // The bounds test lets Parse ask about the line after the last one.
    return index < f_lines.size() && StartsWith(f_lines[index], kStreamPrefix);
  }
  // Takes the heading at f_next and the stream lines under it.
  bool TakeHeading(long long time, const std::string& phase, std::string* error);
  // Takes a zero-based index and reports it counted from 1; it returns false so that callers can
  // return its result directly.
  bool Fail(std::size_t index, const std::string& why, std::string* error) const {
    *error = "line " + std::to_string(index + 1) + ": " + why;
    return false;
  }

  const std::vector<std::string>& f_lines;
  RunLog* f_log;
  std::size_t f_next = 0;
};

bool LogParser::TakeHeading(long long time, const std::string& phase, std::string* error) {
  // Keeps the heading's own index for messages while f_next moves on to its stream lines.
  const std::size_t heading_line = f_next++;
  RunHeading heading{time, phase, {}, static_cast<long long>(heading_line + 1)};
  const bool first = f_log->headings.empty();
  while (IsStreamLine(f_next)) {
    std::string name;
    SignalSetting setting = SignalFace::sf_red;
    if (!SplitStream(f_lines[f_next], &name, &setting)) {
      return Fail(f_next, "a stream line without a signal junctra shows", error);
    }
    const std::size_t position = heading.settings.size();
    if (first) {
      f_log->streams.push_back(name);
    } else if (position >= f_log->streams.size() || f_log->streams[position] != name) {
      return Fail(f_next, "the streams differ from those under the first heading", error);
    }
    heading.settings.push_back(setting);
    ++f_next;
  }
  // Surplus or renamed streams have failed in the loop, so only missing ones are left to find
  // here.
  if (heading.settings.size() != f_log->streams.size()) {
    return Fail(heading_line, "the heading lists fewer streams than the first one", error);
  }
  // Equal times pass, since a green may start at the very time its phase does.
  if (!first && time < f_log->headings.back().time) {
    return Fail(heading_line, "the time goes back", error);
  }
  const std::size_t index = f_log->headings.size();
  // Headings 0 and 1 must share a phase, while 2 may name another. Index 0 starts a cycle, so
  // back() is not reached on an empty list.
  if (!f_log->StartsCycle(index) && f_log->headings.back().phase != phase) {
    return Fail(heading_line, "the phase's green starts under another name than its change", error);
  }
  f_log->headings.push_back(heading);
  return true;
}

bool LogParser::Parse(std::string* error) {
  while (f_next < f_lines.size()) {
    const std::string& line = f_lines[f_next];
    long long time = 0;
    std::string text;
    if (line == kNotice) {
      ++f_next;
      continue;
    }
    if (!SplitTimed(line, &time, &text)) {
      return Fail(f_next, "not a line of junctra's standard output", error);
    }
    // A phase may be named like a detection; only a heading has stream lines under it.
    if (IsStreamLine(f_next + 1) || !StartsWith(text, kDetection)) {
      // TakeHeading has already moved f_next past the heading and its streams.
      if (!TakeHeading(time, text, error)) return false;
      continue;
    }
    if (f_log->headings.empty()) return Fail(f_next, "a detection before the first heading", error);
    // Compared with the latest heading only, not with the detection before it.
    if (time < f_log->headings.back().time) return Fail(f_next, "the time goes back", error);
    const std::string stream = text.substr(outfmt::Length(kDetection));
    f_log->detections.push_back(RunDetection{time, time, stream, f_log->headings.size() - 1,
                                             static_cast<long long>(f_next + 1)});
    ++f_next;
  }
  if (f_log->headings.empty()) {
    *error = "no phase heading: is this junctra's standard output?";
    return false;
  }
  return true;
}

}  // namespace

bool ReadRunLog(std::istream& in, RunLog* log, std::string* error) {
  std::vector<std::string> lines;
  // getline also yields a last line that has no line end.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  *log = RunLog();
  return LogParser(lines, log).Parse(error);
}
