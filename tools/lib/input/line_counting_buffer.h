#ifndef JUNCTRA_TOOLS_LIB_INPUT_LINE_COUNTING_BUFFER_H
#define JUNCTRA_TOOLS_LIB_INPUT_LINE_COUNTING_BUFFER_H

#include <streambuf>
#include <string>

namespace junctra::tools {

// A filtering stream buffer: it passes the characters of another buffer through unchanged
// and knows the line, counted from 1, of the next character to be read. It holds one line
// at a time (a very long line in blocks), so that a reader can be told what the rest of
// the current line holds before it reads it, and where a read stopped after it fails.
//
// The source buffer is borrowed and must outlive this one. Nothing is ever put back.
class LineCountingBuffer : public std::streambuf {
 public:
  explicit LineCountingBuffer(std::streambuf* source);
  LineCountingBuffer(const LineCountingBuffer&) = delete;
  LineCountingBuffer& operator=(const LineCountingBuffer&) = delete;

  // The line of the next character. At the end of the input, the line after the last one
  // (1 for an empty input), where an item that is missing was due, whether or not the
  // last line ends in a line feed.
  long long LineOfNext();
  // The characters of the next character's line that come before it: its column counted
  // from 0. A carriage return is a character of its line like any other.
  std::size_t ColumnOfNext();
  // True when no character is left.
  bool AtEnd();
  // Consumes blanks and line ends: the characters that every reader of the input files
  // skips before it reads a field, so skipping them first changes no reading.
  void SkipWhiteSpace();
  // The characters from the next one up to the end of its line, the line end excluded,
  // at most `limit` of them. Consumes nothing.
  std::string RestOfLine(std::size_t limit = 200);
  // Consumes the rest of the current line, its line end included, but at most `limit`
  // characters, so that an endless line cannot hold a reader.
  void SkipLine(unsigned long long limit = ~0ULL);
  // The number of characters consumed so far.
  unsigned long long Consumed() const;

 protected:
  int_type underflow() override;

 private:
  // Drops what was read from f_line and appends source characters until a line end, the
  // end of the source, or `wanted` characters lie ahead of the read position.
  void ReadAhead(std::size_t wanted);

  static const std::size_t kBlock = 1 << 16;
  std::streambuf* f_source;
  std::string f_line;             // the current line or block of it; the get area
  long long f_number;             // the line the get area belongs to
  std::size_t f_dropped;          // characters of line f_number dropped from the front of f_line
  unsigned long long f_consumed;  // characters consumed before the start of f_line
  bool f_line_ended;              // f_line holds its line end as its last character
  bool f_source_ended;
  bool f_line_begun;  // line f_number has passed on a character
};

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_INPUT_LINE_COUNTING_BUFFER_H
