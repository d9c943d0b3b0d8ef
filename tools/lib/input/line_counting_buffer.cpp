#include "tools/lib/input/line_counting_buffer.h"

#include <algorithm>

namespace junctra::tools {

namespace {

// The white space of the "C" locale, which the stream extractions skip.
bool IsWhiteSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

LineCountingBuffer::LineCountingBuffer(std::streambuf* source)
    : f_source(source),
      f_number(1),
      f_dropped(0),
      f_consumed(0),
      f_line_ended(false),
      f_source_ended(false),
      f_line_begun(false) {
  setg(nullptr, nullptr, nullptr);
}

void LineCountingBuffer::ReadAhead(std::size_t wanted) {
  // Dropping what was read keeps the block small; nothing is put back.
  const std::size_t read = gptr() ? static_cast<std::size_t>(gptr() - eback()) : 0;
  f_line.erase(0, read);
  f_dropped += read;
  f_consumed += read;
  while (!f_line_ended && !f_source_ended && f_line.size() < wanted) {
    const int_type c = f_source->sbumpc();
    if (traits_type::eq_int_type(c, traits_type::eof())) {
      f_source_ended = true;
      break;
    }
    f_line.push_back(traits_type::to_char_type(c));
    if (c == '\n') f_line_ended = true;
  }
  char* begin = f_line.empty() ? nullptr : &f_line[0];
  setg(begin, begin, begin + f_line.size());
}

LineCountingBuffer::int_type LineCountingBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (f_line_ended) {
    ++f_number;
    f_line_ended = false;
    f_line_begun = false;
    // The whole of the line before is read: it goes, and the new line starts at column 0.
    f_consumed += f_line.size();
    f_line.clear();
    setg(nullptr, nullptr, nullptr);
    f_dropped = 0;
  }
  ReadAhead(kBlock);
  if (gptr() == egptr()) return traits_type::eof();
  f_line_begun = true;
  return traits_type::to_int_type(*gptr());
}

long long LineCountingBuffer::LineOfNext() {
  // A last line without its line feed still ends before the end of the input.
  if (AtEnd() && f_line_begun) return f_number + 1;
  return f_number;
}

std::size_t LineCountingBuffer::ColumnOfNext() {
  sgetc();  // moves on to the next line when the current one is read to its end
  return f_dropped + (gptr() ? static_cast<std::size_t>(gptr() - eback()) : 0);
}

bool LineCountingBuffer::AtEnd() { return traits_type::eq_int_type(sgetc(), traits_type::eof()); }

void LineCountingBuffer::SkipWhiteSpace() {
  while (IsWhiteSpace(sgetc())) sbumpc();
}

std::string LineCountingBuffer::RestOfLine(std::size_t limit) {
  if (AtEnd()) return std::string();
  if (static_cast<std::size_t>(egptr() - gptr()) <= limit) ReadAhead(limit + 1);
  // Only what can be returned is copied: the get area may hold a block of a long line.
  const std::size_t ahead = static_cast<std::size_t>(egptr() - gptr());
  std::string rest(gptr(), std::min(ahead, limit + 1));
  if (!rest.empty() && rest.back() == '\n') rest.pop_back();
  if (rest.size() > limit) rest.resize(limit);
  return rest;
}

void LineCountingBuffer::SkipLine(unsigned long long limit) {
  for (; limit > 0; --limit) {
    const int_type c = sbumpc();
    if (traits_type::eq_int_type(c, traits_type::eof()) || c == '\n') return;
  }
}

unsigned long long LineCountingBuffer::Consumed() const {
  return f_consumed + (gptr() ? static_cast<unsigned long long>(gptr() - eback()) : 0);
}

}  // namespace junctra::tools
