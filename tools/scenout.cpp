/*
 * Formats each record as a line of its second and name, and gathers the lines into blocks for the
 * output.
 */
#include "scenout.h"

#include <charconv>
#include <ostream>

namespace {

constexpr std::size_t kBlock = 1 << 16;

}  // namespace

void ScenarioWriter::Write(long long second, const std::string& name) {
  // Enough for any long long, which takes at most 20 characters with its sign.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, second).ptr;
  f_buffer.append(digits, end);
  f_buffer += ' ';
  f_buffer += name;
  f_buffer += '\n';
  if (f_buffer.size() >= kBlock) Flush();
}

void ScenarioWriter::Flush() {
  f_out.write(f_buffer.data(), static_cast<std::streamsize>(f_buffer.size()));
  f_buffer.clear();
}
