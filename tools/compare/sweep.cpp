#include "tools/compare/sweep.h"

#include <cerrno>
#include <cstdlib>

namespace junctra::tools {

namespace {

// `text`, all of it, as a decimal integer with an optional sign.
bool ParseInteger(const std::string& text, long long* value) {
  if (text.empty() || text[0] == ' ' || text[0] == '+') return false;
  char* end = nullptr;
  errno = 0;
  *value = std::strtoll(text.c_str(), &end, 10);
  return errno == 0 && end == text.c_str() + text.size() &&
         text.find_first_of(" \t") == std::string::npos;
}

// The offset in `text` of column `column` of line `line`, counted as in PlanNumber.
std::size_t Offset(const std::string& text, const PlanNumber& at, std::size_t column) {
  std::size_t start = 0;
  for (long long line = 1; line < at.line; ++line) start = text.find('\n', start) + 1;
  return start + column;
}

}  // namespace

const char* SweepTimeName(Sweep::Time time) { return time == Sweep::kGreen ? "green" : "amber"; }

bool ParseSweep(const std::string& text, Sweep::Time time, Sweep* sweep, std::string* error) {
  const std::string quoted = "--" + std::string(SweepTimeName(time)) + " '" + text + "'";
  const std::size_t equals = text.rfind('=');
  std::vector<std::string> parts;
  if (equals != std::string::npos && equals > 0) {
    std::string range = text.substr(equals + 1);
    for (std::size_t begin = 0;;) {
      const std::size_t colon = range.find(':', begin);
      parts.push_back(range.substr(begin, colon - begin));
      if (colon == std::string::npos) break;
      begin = colon + 1;
    }
  }
  Sweep read;
  read.time = time;
  if (parts.size() != 3 || !ParseInteger(parts[0], &read.from) ||
      !ParseInteger(parts[1], &read.to) || !ParseInteger(parts[2], &read.step)) {
    *error = quoted + ": expected PHASE=FROM:TO:STEP, whole seconds";
    return false;
  }
  read.phase = text.substr(0, equals);
  if (read.from > read.to) {
    *error = quoted + ": FROM, " + parts[0] + ", is greater than TO, " + parts[1];
    return false;
  }
  if (read.step <= 0) {
    *error = quoted + ": STEP must be greater than 0";
    return false;
  }
  // The count in unsigned arithmetic, where TO - FROM cannot overflow.
  const unsigned long long span =
      static_cast<unsigned long long>(read.to) - static_cast<unsigned long long>(read.from);
  if (span / static_cast<unsigned long long>(read.step) >= kLongestSweep) {
    *error = quoted + ": more than " + std::to_string(kLongestSweep) + " values";
    return false;
  }
  *sweep = read;
  return true;
}

std::vector<long long> SweepValues(const Sweep& sweep) {
  std::vector<long long> values;
  const unsigned long long span =
      static_cast<unsigned long long>(sweep.to) - static_cast<unsigned long long>(sweep.from);
  const unsigned long long count = span / static_cast<unsigned long long>(sweep.step) + 1;
  for (unsigned long long i = 0; i < count; ++i) {
    values.push_back(static_cast<long long>(static_cast<unsigned long long>(sweep.from) +
                                            i * static_cast<unsigned long long>(sweep.step)));
  }
  return values;
}

bool PlanHasPhase(const Plan& plan, const std::string& phase) {
  for (const PlanPhase& candidate : plan.phases) {
    if (candidate.name == phase) return true;
  }
  return false;
}

namespace {

// The text that junctra reads as `seconds` in place of the number that stood between
// `begin` and `end` of `line`: a decimal number, set apart by a blank from a character
// before it or after it that junctra's number reading would otherwise take as part of it
// (a digit, or an x after a lone 0, which would make it hexadecimal). A time written 08,
// which junctra reads as 0 and then 8, thus keeps its 8 as the next number.
std::string NumberAsRead(const std::string& line, std::size_t begin, std::size_t end,
                         long long seconds) {
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  std::string number = std::to_string(seconds);
  if (begin > 0 && is_digit(line[begin - 1])) number = " " + number;
  if (end < line.size()) {
    const char next = line[end];
    if (is_digit(next) || (seconds == 0 && (next == 'x' || next == 'X'))) number += " ";
  }
  return number;
}

}  // namespace

std::string SweptPlan(const std::string& text, const Sweep& sweep, long long seconds, Plan* plan) {
  std::string swept = text;
  // From the last number to the first, so that each offset still holds when it is used.
  for (std::size_t index = plan->phases.size(); index-- > 0;) {
    PlanPhase& phase = plan->phases[index];
    if (phase.name != sweep.phase) continue;
    PlanPhaseTimes& times = plan->times[index];
    PlanNumber& at = sweep.time == Sweep::kGreen ? times.min_green : times.min_amber;
    PlanNumber& other = sweep.time == Sweep::kGreen ? times.min_amber : times.min_green;
    const std::size_t start = Offset(swept, at, 0);
    const std::size_t line_end = std::min(swept.find('\n', start), swept.size());
    const std::string number =
        NumberAsRead(swept.substr(start, line_end - start), at.begin, at.end, seconds);
    swept.replace(start + at.begin, at.end - at.begin, number);
    // The other time may follow on the same line: it moves with the new number's end.
    const std::size_t moved = number.size() - (at.end - at.begin);
    if (other.line == at.line && other.begin >= at.end) {
      other.begin += moved;
      other.end += moved;
    }
    // The number proper, without the blanks that set it apart.
    at.begin += number[0] == ' ' ? 1 : 0;
    at.end = at.begin + std::to_string(seconds).size();
    (sweep.time == Sweep::kGreen ? phase.min_green : phase.min_amber) = seconds;
  }
  return swept;
}

}  // namespace junctra::tools
