/*
 * Turns times and names into text lines, gathers them in memory and hands them to the stream in
 * blocks. Write appends a record and calls Flush once 65536 bytes have gathered, so true from
 * Write may mean only that the record is buffered. UnreadableStreamName stands apart: Write does
 * not call it, so names must be checked beforehand.
 */
#include "tools/lib/traffic/scenario_writer.h"

#include <charconv>
#include <ostream>

#include "tools/lib/input/plan_reader.h"
#include "tools/lib/text/diagnostics.h"

namespace junctra::tools {

namespace {

constexpr std::size_t kBlock = 1 << 16;

}  // namespace

bool ScenarioWriter::Write(long long second, const std::string& name) {
  if (f_failed) return false;
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, second).ptr;
  f_buffer.append(digits, end);
  f_buffer += ' ';
  f_buffer += name;
  f_buffer += '\n';
  // Tested after the append, so a block always ends with a whole record and may exceed 65536 bytes
  // by part of one.
  return f_buffer.size() < kBlock || Flush();
}

bool ScenarioWriter::Flush() {
  if (!f_failed && !f_buffer.empty()) {
    f_out.write(f_buffer.data(), static_cast<std::streamsize>(f_buffer.size()));
    f_failed = !f_out;
  }
  // Cleared after a failure too, so a refused block is never offered again.
  f_buffer.clear();
  return !f_failed;
}

std::string UnreadableStreamName(const std::string& name) {
  if (name.empty()) return "empty stream name";
  // The length 2 keeps the NUL in the set; without it the string would end after the newline.
  if (name.find_first_of(std::string("\n\0", 2)) != std::string::npos)
    return "stream name " + QuotedPrefix(name) + " holds a line end or a NUL byte";
  if (name.find_first_of(" \t\v\f\r") == 0)
    return "stream name " + QuotedPrefix(name) + " starts with a blank, which junctra skips";
  if (name.size() > kLongestNameLine)
    return "stream name " + QuotedPrefix(name) + " is longer than the " +
           std::to_string(kLongestNameLine) + " characters junctra reads";
  // junctra's text reading stops at a Ctrl-Z and drops a carriage return before a line end.
  if (name.find('\x1a') != std::string::npos)
    return "stream name " + QuotedPrefix(name) +
           " holds a Ctrl-Z byte, which ends junctra's reading";
  if (name.back() == '\r')
    return "stream name " + QuotedPrefix(name) +
           " ends with a carriage return, which junctra drops";
  return std::string();
}

}  // namespace junctra::tools
