/*
 * Reads a configuration with junctra's own field readers and keeps, beside the values, the lines
 * they came from, so that messages can quote what was written and say how it was taken. ReadPlan
 * puts a line-counting buffer under an input stream and hands both to a PlanReader, which goes
 * through the streams and then the phases in file order. Before a field is read, its line and text
 * are noted; afterwards the result is compared with them. A field that cannot be read ends the
 * reading with an error and a rejection, while a doubtful one draws a warning and reading goes on.
 */
#include "tools/lib/input/plan_reader.h"

#include <cstdint>
#include <istream>
#include <vector>

#include "code/emsg.h"
#include "code/phconfig.h"
#include "code/siglist.h"
#include "code/textfile.h"
#include "code/trafflst.h"
#include "code/tsconfig.h"
#include "tools/lib/input/line_counting_buffer.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/lib/text/name_index.h"

namespace junctra::tools {

namespace {

// Text that is all blanks gives its full size, which CheckCutName uses to recognise a remainder
// with nothing in it.
std::size_t TrailingBlanks(const std::string& text) {
  std::size_t count = 0;
  while (count < text.size() && IsBlank(text[text.size() - 1 - count])) ++count;
  return count;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number token at the start of `text`: everything up to the first blank.
std::string Token(const std::string& text) {
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  return text.substr(0, end);
}

// Digits alone pass: "12" does, while "12 ", "-3" and an empty name do not.
bool LooksLikeCount(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// Serves for one plan: the counts, flags and text pieces build up during Read. The stream must
// read through the same line buffer, because positions are asked of the buffer between reads from
// the stream.
class PlanReader {
 public:
  PlanReader(const std::string& path, Diagnostics* diagnostics, LineCountingBuffer* lines,
             std::istream* in)
      : f_path(path), f_diagnostics(diagnostics), f_lines(lines), f_in(in) {}

  void Read(Plan* plan);

 private:
  struct Count {
    // The line is kept because later messages point back to it when a count seems wrong.
    unsigned int value = 0;
    long long line = 0;
  };

  bool ReadCount(const std::string& what, const std::string& first_record, const std::string& hint,
                 Count* count);
  bool ReadStreams(Plan* plan);
  bool ReadPhases(Plan* plan);
  bool ReadPhase(Plan* plan, unsigned int index);
  // A minimum time as written: its line, the line's text from the time on, and what is
  // left of that line once junctra's number reading has stopped (empty when the line ended).
  struct TimeField {
    long long line = 0;
    std::string rest;
    std::string after;
  };
  bool ReadTime(const PlanPhase& phase, const char* which, const std::string& mark,
                long long* seconds, TimeField* field, PlanNumber* at);
  bool CheckSplitTimes(const PlanPhase& phase, const TimeField& green, const TimeField& amber,
                       const std::string& next_item);
  bool ReadSetting(PlanPhase* phase, const PlanStream& stream, unsigned int index,
                   unsigned int count);
  std::uint32_t StreamPiece(const PlanStream& stream, unsigned int index);
  std::uint32_t PhasePiece(const PlanPhase& phase);
  void CheckTail();

  // Where the next field starts, and what its line holds from there.
  long long StartField(std::string* rest);
  std::string Found(const std::string& rest);
  void CheckCut(long long line, const std::string& rest, const std::string& what);
  void CheckSignedMark(const PlanPhase& phase, long long line, const std::string& mark);
  void CheckBase(long long line, const std::string& rest, const std::string& what, long long value);

  // Errors are reported even after a shift, since they explain why the plan is rejected.
  void Error(long long line, const std::string& text) { f_diagnostics->Error(f_path, line, text); }
  // Falls silent once the fields have shifted, as later oddities would be results of the shift.
  void Warning(long long line, const std::string& text) {
    if (!f_shifted) f_diagnostics->Warning(f_path, line, text);
  }

  std::string f_path;
  Diagnostics* f_diagnostics;
  LineCountingBuffer* f_lines;
  std::istream* f_in;
  Count f_stream_count;
  Count f_phase_count;
  // A negative time does not stop the reading; Read turns this flag into the rejection at the end,
  // so later mistakes are still reported.
  bool f_negative = false;
  // Set by CheckSplitTimes and never cleared: one split time mutes the warnings for the rest of
  // the file.
  bool f_shifted = false;
  // Pieces of warning texts kept in the diagnostics (0 until made): per stream, for the
  // phase being read, and the fixed ends of the setting warnings.
  std::vector<std::uint32_t> f_stream_pieces;
  std::uint32_t f_phase_piece = 0;
  std::uint32_t f_not_colour = 0;
  std::uint32_t f_ends_in_blanks = 0;
};

// The white space must go first, so that the text and the line both belong to the field itself and
// not to blank lines before it. Taking the text consumes nothing, so the field reader still sees
// all of it. At the end of the input the text is empty and the line is the one after the last.
long long PlanReader::StartField(std::string* rest) {
  f_lines->SkipWhiteSpace();
  *rest = f_lines->RestOfLine();
  return f_lines->LineOfNext();
}

std::string PlanReader::Found(const std::string& rest) {
  // StartField stops at a character that is not white space, so an empty text can only mean the
  // end of the input.
  return rest.empty() ? "found the end of the file" : "found " + Quoted(rest);
}

void PlanReader::CheckCut(long long line, const std::string& rest, const std::string& what) {
  if (rest.size() <= kLongestNameLine) return;
  CheckCutName(f_path, line, what, rest.substr(kLongestNameLine), f_diagnostics);
}

// The value comes from the caller, as junctra read it; here the spelling alone is examined. "010"
// is reported as octal 8 and "0x1F" as hexadecimal 31.
void PlanReader::CheckBase(long long line, const std::string& rest, const std::string& what,
                           long long value) {
  std::string digits = Token(rest);
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.erase(0, 1);
  // A lone 0 means the same in any base and passes without a warning.
  if (digits.size() < 2 || digits[0] != '0') return;
  const char* base = nullptr;
  if (digits[1] == 'x' || digits[1] == 'X') {
    base = "hexadecimal";
  } else if (IsDigit(digits[1])) {
    base = "octal";
  } else {
    return;
  }
  Warning(line, what + ", " + Quoted(Token(rest)) + ", is read as " + base + ": " +
                    std::to_string(value));
}

bool PlanReader::ReadCount(const std::string& what, const std::string& first_record,
                           const std::string& hint, Count* count) {
  std::string rest;
  count->line = StartField(&rest);
  count->value = ReadSectionCount(*f_in);
  if (f_in->fail()) {
    // A line that does not start with a number may be a record of the section before.
    const bool looks_like_record = !rest.empty() && !IsDigit(rest[0]);
    Error(count->line, "expected the " + what + ", an unsigned number, " + Found(rest) +
                           (looks_like_record ? hint : ""));
    return false;
  }
  CheckBase(count->line, rest, "the " + what, count->value);
  // The value is unsigned, so the minus sign is lost in the read; the warning shows the number
  // that came out.
  if (rest[0] == '-') {
    Warning(count->line, "the " + what + ", " + Quoted(Token(rest)) + ", is negative and read as " +
                             std::to_string(count->value));
  }
  // If the next character is already on another line, nothing followed the count.
  if (f_lines->LineOfNext() != count->line) return true;
  std::string after = f_lines->RestOfLine();
  // When only blanks are left the search finds nothing, and the erase then empties the string.
  after.erase(0, after.find_first_not_of(" \t\v\f\r"));
  // With a count of 0 no record follows, so the text would not be read as one. For a stream count
  // line "3 North", North becomes the name of stream 1.
  if (count->value > 0 && !after.empty()) {
    Warning(count->line, "the " + what + " is followed on its line by " + Quoted(after) +
                             ", which is read as " + first_record + hint);
  }
  return true;
}

// Streams read before a failure stay in the plan, where CheckPlan can still compare their names.
bool PlanReader::ReadStreams(Plan* plan) {
  if (!ReadCount("stream count", "the name of stream 1", "", &f_stream_count)) return false;
  const std::string counted = " (" + Plural(f_stream_count.value, "stream") + " counted on line " +
                              std::to_string(f_stream_count.line) + ")";
  for (unsigned int i = 0; i < f_stream_count.value; ++i) {
    std::string rest;
    const long long line = StartField(&rest);
    TrafficStreamConfiguration record;
    *f_in >> record;
    if (f_in->fail()) {
      Error(line,
            "expected the name of stream " + std::to_string(i + 1) + counted + ", " + Found(rest));
      return false;
    }
    const std::string name = record.GetName().data();
    plan->streams.push_back(PlanStream{name, line});
    const std::string which = "the name of stream " + std::to_string(i + 1);
    CheckCut(line, rest, which);
    const std::size_t blanks = TrailingBlanks(name);
    if (blanks > 0) {
      Warning(line, which + ", " + Quoted(name) + ", ends in " + Plural(blanks, "blank") +
                        ", which belong to the name: scenario records must carry them too");
    }
    // If 3 streams are counted but two are named, the phase count, say 4, is taken as the third
    // name.
    if (LooksLikeCount(name)) {
      Warning(line, which + " is " + Quoted(name) +
                        ", which looks like the phase count: is the stream count too large?" +
                        counted);
    }
  }
  return true;
}

bool PlanReader::ReadPhases(Plan* plan) {
  const std::string hint = "; is the stream count right? (" +
                           Plural(f_stream_count.value, "stream") + " counted on line " +
                           std::to_string(f_stream_count.line) + ")";
  if (!ReadCount("phase count", "the name of phase 1", hint, &f_phase_count)) return false;
  // A stream count of 0 is accepted, but a phase count of 0 is not.
  if (f_phase_count.value == 0) {
    Error(f_phase_count.line, "the phase count is 0: junctra needs at least one phase");
    return false;
  }
  for (unsigned int i = 0; i < f_phase_count.value; ++i) {
    if (!ReadPhase(plan, i)) return false;
  }
  return true;
}

// Fields come in a fixed order: name, optional initial mark, green time, amber time, then one
// setting for each stream. The phase joins the plan at the very end, so a phase in the plan always
// has a setting for each stream.
bool PlanReader::ReadPhase(Plan* plan, unsigned int index) {
  PlanPhase phase;
  // The piece made for the phase before names that phase, so it must not be used again.
  f_phase_piece = 0;
  std::string rest;
  phase.line = StartField(&rest);
  String name;
  ReadPhaseName(*f_in, &name);
  if (f_in->fail()) {
    Error(phase.line, "expected the name of phase " + std::to_string(index + 1) + " (" +
                          Plural(f_phase_count.value, "phase") + " counted on line " +
                          std::to_string(f_phase_count.line) + "), " + Found(rest));
    return false;
  }
  phase.name = name.data();
  CheckCut(phase.line, rest, "the name of phase " + Quoted(phase.name));

  std::string mark;
  const long long mark_line = StartField(&mark);
  int initial = 0;
  ReadInitialMark(*f_in, &initial);
  phase.initial = initial != 0;
  if (phase.initial) {
    // The index is the place this phase will take when it is added below. If a later field fails,
    // the mark stays without its phase, so marks may be followed only when phases_read is set.
    plan->marks.push_back(PlanMark{plan->phases.size(), mark_line, mark});
  } else {
    // Without a mark, the text just noted is the line of the minimum times; left in place, it
    // would be quoted as a mark in later messages.
    mark.clear();
  }
  // Must come before the times are read, because it looks ahead for the line they start on.
  CheckSignedMark(phase, mark_line, mark);

  PlanPhaseTimes times;
  TimeField green;
  TimeField amber;
  if (!ReadTime(phase, "green", mark, &phase.min_green, &green, &times.min_green)) return false;
  if (!ReadTime(phase, "amber", "", &phase.min_amber, &amber, &times.min_amber)) return false;
  std::string next_item = "the first setting line";
  // Without streams there are no setting lines, so text left over from the times runs into the
  // next phase or the end of the records.
  if (plan->streams.empty()) {
    next_item = index + 1 < f_phase_count.value ? "the name of the next phase"
                                                : "text after the last phase record";
  }
  // The warning about split times already says what was read, so remarks on the base or a zero
  // green time are made only when the times are whole.
  if (!CheckSplitTimes(phase, green, amber, next_item)) {
    CheckBase(green.line, green.rest, "the minimum green time of phase " + Quoted(phase.name),
              phase.min_green);
    CheckBase(amber.line, amber.rest, "the minimum amber time of phase " + Quoted(phase.name),
              phase.min_amber);
    if (phase.min_green == 0) {
      Warning(phase.line, "phase " + Quoted(phase.name) + " has a minimum green time of 0");
    }
  }
  const unsigned int streams = static_cast<unsigned int>(plan->streams.size());
  for (unsigned int i = 0; i < streams; ++i) {
    if (!ReadSetting(&phase, plan->streams[i], i, streams)) return false;
  }
  plan->phases.push_back(phase);
  // Added together with the phase, so that both lists keep the same index.
  plan->times.push_back(times);
  return true;
}

// A minimum green time written with a sign is no time at all to junctra: the line is its
// initial mark, and when the next line holds times too the phase loads without a word.
void PlanReader::CheckSignedMark(const PlanPhase& phase, long long line, const std::string& mark) {
  // Takes a line such as "-20 3": a sign with a digit right behind it. An empty mark, meaning the
  // phase has none, stops at the size test.
  if (mark.size() < 2 || (mark[0] != '+' && mark[0] != '-') || !IsDigit(mark[1])) return;
  std::string rest;
  const long long times_line = StartField(&rest);
  Warning(line, "the line " + Quoted(mark) + " after phase " + Quoted(phase.name) +
                    " begins with a sign, not a digit: junctra takes it as the initial mark and "
                    "skips it; the minimum times are read from line " +
                    std::to_string(times_line));
}

bool PlanReader::ReadTime(const PlanPhase& phase, const char* which, const std::string& mark,
                          long long* seconds, TimeField* field, PlanNumber* at) {
  field->line = StartField(&field->rest);
  const std::string what =
      std::string("the minimum ") + which + " time of phase " + Quoted(phase.name);
  at->line = field->line;
  // Has to be asked before the number is read, while the next character is still the first of the
  // number.
  at->begin = f_lines->ColumnOfNext();
  ReadMinimumTime(*f_in, seconds);
  // Normally the end is where the reading stopped. When the number closes a file without a last
  // line feed, the next line is already reported, so the end is worked out from the text: "20" at
  // column 3 ends at 5.
  at->end = f_lines->LineOfNext() == field->line ? f_lines->ColumnOfNext()
                                                 : at->begin + Token(field->rest).size();
  if (f_in->fail()) {
    std::string hint;
    // A digit in the mark suggests that it was meant to hold the times, as in "G 20 3". ReadPhase
    // passes no mark for the amber time, so the hint appears for the green time alone.
    for (char c : mark) {
      if (IsDigit(c)) {
        hint = "; the line " + Quoted(mark) +
               " was read as the initial mark, since it does not start with a digit";
        break;
      }
    }
    Error(field->line, "expected " + what +
                           ", a whole number of seconds in the signed 32-bit range, " +
                           Found(field->rest) + hint);
    return false;
  }
  // Kept for CheckSplitTimes, which tells from the first character left whether the number stopped
  // in the middle of a word.
  field->after = f_lines->LineOfNext() == field->line ? f_lines->RestOfLine() : std::string();
  if (*seconds < 0) {
    Error(field->line, what + " is negative: " + std::to_string(*seconds));
    // The method still returns true, so the fields behind a negative time are read and checked.
    f_negative = true;
  }
  return true;
}

// A time such as 08 is read as octal up to the 8, which then starts the next item: the
// amber time is read from it and the setting lines start one line early. One warning says
// what each piece becomes; the warnings that the shift would bring are left out.
bool PlanReader::CheckSplitTimes(const PlanPhase& phase, const TimeField& green,
                                 const TimeField& amber, const std::string& next_item) {
  // Something other than a blank or a carriage return right behind the number means that the
  // reading stopped inside the written word.
  const auto split = [](const TimeField& field) {
    return !field.after.empty() && !IsBlank(field.after[0]) && field.after[0] != '\r';
  };
  if (!split(green) && !split(amber)) return false;
  const auto read = [](const TimeField& field) {
    // What was read is the field's text less what was left of it. For "08 3", green leaves "8 3"
    // and so was read from "0"; amber then starts at "8 3", leaves " 3" and was read from "8".
    return field.rest.substr(0, field.rest.size() - field.after.size());
  };
  std::string written = green.rest;
  written.erase(written.size() - TrailingBlanks(written));
  std::string next = amber.after;
  // In the case of "08 3" this leaves "3", which is then read as the first setting line.
  next.erase(0, next.find_first_not_of(" \t\v\f\r"));
  // An octal time that goes on with an 8 or a 9 is the usual way to get here.
  const auto octal = [&split](const TimeField& field) {
    // Gives the reason just for a leading 0 stopped by an 8 or 9; a time such as "12x" is split
    // too, but not because of octal.
    return split(field) && field.rest[0] == '0' && (field.after[0] == '8' || field.after[0] == '9');
  };
  const std::string why =
      octal(green) || octal(amber) ? " (a leading 0 means octal, whose digits end at 7)" : "";
  std::string text = "the minimum times of phase " + Quoted(phase.name) + ", " + Quoted(written) +
                     ", are read where junctra's number reading stops" + why +
                     ": the green time is " + std::to_string(phase.min_green) + ", read from " +
                     Quoted(read(green)) + "; the amber time is " +
                     std::to_string(phase.min_amber) + ", read from " + Quoted(read(amber));
  if (!next.empty()) text += "; and " + Quoted(next) + " is read as " + next_item;
  Warning(green.line, text + ". The warnings that would follow from this are left out");
  // Set after the warning above, which would otherwise be muted along with the rest.
  f_shifted = true;
  return true;
}

// The words "the setting of stream 'S'", once for each stream that draws a warning.
std::uint32_t PlanReader::StreamPiece(const PlanStream& stream, unsigned int index) {
  // The list grows on demand, up to the highest stream that has drawn a warning; new places hold
  // 0, meaning no words yet.
  if (f_stream_pieces.size() <= index) f_stream_pieces.resize(index + 1, 0);
  if (f_stream_pieces[index] == 0) {
    f_stream_pieces[index] =
        f_diagnostics->AddPiece("the setting of stream " + Quoted(stream.name));
  }
  return f_stream_pieces[index];
}

std::uint32_t PlanReader::PhasePiece(const PlanPhase& phase) {
  if (f_phase_piece == 0)
    f_phase_piece = f_diagnostics->AddPiece(" in phase " + Quoted(phase.name));
  return f_phase_piece;
}

// Tells a colour from any other text by starting with a value no colour word gives: if it is still
// there after the read, the line was not understood.
bool PlanReader::ReadSetting(PlanPhase* phase, const PlanStream& stream, unsigned int index,
                             unsigned int count) {
  // The setting reader leaves a line that is no colour word with the value it was given,
  // and no named setting is flashing with a flag of -1.
  const SignalSetting unread(SignalSetting::ecRed, -1);
  std::string rest;
  const long long line = StartField(&rest);
  SignalSetting setting = unread;
  *f_in >> setting;
  // A function rather than a string, so that the words are put together only for a message, not
  // for each setting line.
  const auto what = [&] {
    return "the setting of stream " + Quoted(stream.name) + " in phase " + Quoted(phase->name);
  };
  if (f_in->fail()) {
    Error(line, "expected " + what() + " (" + std::to_string(index + 1) + " of " +
                    std::to_string(count) + "), " + Found(rest));
    return false;
  }
  // CheckCut makes the same test; repeating it here avoids building the words for a line that
  // fits.
  if (rest.size() > kLongestNameLine) CheckCut(line, rest, what());
  // These two can come once for every setting line of the file: their texts share the
  // words that name the stream and the phase.
  if (setting == unread) {
    if (!f_shifted) {
      if (f_not_colour == 0) {
        f_not_colour = f_diagnostics->AddPiece(
            ", which is not red, amber or green (after flash or flashing for a flashing one): it "
            "is read as steady red");
      }
      f_diagnostics->Warning(f_path, line, StreamPiece(stream, index), PhasePiece(*phase),
                             " is " + Quoted(rest), f_not_colour);
    }
    // Done even when the warning is muted, so that the placeholder value never reaches the plan.
    setting = SignalFace::sf_red;
  } else if (TrailingBlanks(rest) > 0 && !f_shifted) {
    if (f_ends_in_blanks == 0) f_ends_in_blanks = f_diagnostics->AddPiece(", ends in blanks");
    f_diagnostics->Warning(f_path, line, StreamPiece(stream, index), PhasePiece(*phase),
                           ", " + Quoted(rest), f_ends_in_blanks);
  }
  phase->settings.push_back(setting);
  return true;
}

// Blank lines at the end of the file are skipped first and draw no warning; other text is reported
// once, from its first character.
void PlanReader::CheckTail() {
  f_lines->SkipWhiteSpace();
  if (f_lines->AtEnd()) return;
  const long long line = f_lines->LineOfNext();
  Warning(line, "junctra ignores what follows the last phase record, from " +
                    Quoted(f_lines->RestOfLine()) + " on (" + Plural(f_phase_count.value, "phase") +
                    " counted on line " + std::to_string(f_phase_count.line) + ")");
}

void PlanReader::Read(Plan* plan) {
  if (!ReadStreams(plan)) {
    // The rejection names the part that failed, while streams_read and phases_read tell callers
    // how much of the plan they can use.
    plan->rejection = &EMSG_NO_IX_STREAM_CONFIG;
    return;
  }
  plan->streams_read = true;
  if (!ReadPhases(plan)) {
    plan->rejection = &EMSG_NO_IX_PHASE_CONFIG;
    return;
  }
  plan->phases_read = true;
  // The plan is rejected but its phases are complete, so phases_read stays set and CheckPlan can
  // still examine them.
  if (f_negative) plan->rejection = &EMSG_NEGATIVE_IX_PHASE_TIME;
  CheckTail();
  plan->shifted = f_shifted;
}

}  // namespace

void CheckCutName(const std::string& path, long long line, const std::string& what,
                  const std::string& beyond, Diagnostics* diagnostics) {
  // Blanks beyond the cut do no harm, since white space is skipped before the next field; an empty
  // remainder returns here too, as 0 equals 0.
  if (TrailingBlanks(beyond) == beyond.size()) return;
  diagnostics->Warning(path, line,
                       what + " is cut at " + std::to_string(kLongestNameLine) +
                           " characters; the rest of the line, " + Quoted(beyond) +
                           ", is read as if it were the next line");
}

// A file that does not open is passed on as null, so the overload below reports it. The file
// object lives until that call returns, as the reading needs its buffer.
Plan ReadPlan(const std::string& path, Diagnostics* diagnostics) {
  TextFile file(path.c_str());
  return ReadPlan(path, file ? file.rdbuf() : nullptr, diagnostics);
}

Plan ReadPlan(const std::string& path, std::streambuf* text, Diagnostics* diagnostics) {
  Plan plan;
  if (!text) {
    diagnostics->Error(path, 0, "cannot open the configuration file");
    plan.rejection = &EMSG_NO_CONFIGURATION;
    return plan;
  }
  LineCountingBuffer lines(text);
  // The stream keeps a pointer to the line buffer, which is therefore declared first and destroyed
  // last.
  std::istream in(&lines);
  PlanReader(path, diagnostics, &lines, &in).Read(&plan);
  return plan;
}

// Names keep their order and repeats, so position i in the result is stream i of the plan.
std::vector<std::string> StreamNames(const Plan& plan) {
  std::vector<std::string> names;
  names.reserve(plan.streams.size());
  for (const PlanStream& stream : plan.streams) names.push_back(stream.name);
  return names;
}

}  // namespace junctra::tools
