#ifndef JUNCTRA_TEXTFILE_H
#define JUNCTRA_TEXTFILE_H

#include <cstdio>
#include <istream>
#include <streambuf>

// Reads a file in text mode, the same way on every platform: a carriage return right
// before a line feed is dropped, a Ctrl-Z byte (26) ends the file, and every other byte,
// a lone carriage return included, is kept. A UTF-8 byte-order mark (EF BB BF) that
// forms the first three bytes of the file is skipped; anywhere else those bytes are kept.
// Both input files are read through it.
class TextFileBuffer : public std::streambuf {
 public:
  TextFileBuffer() : f_file(nullptr), f_held_cr(false), f_ended(false), f_at_start(false) {}
  ~TextFileBuffer() override { Close(); }
  TextFileBuffer(const TextFileBuffer&) = delete;
  TextFileBuffer& operator=(const TextFileBuffer&) = delete;

  // Opens `name` for reading, never creating it. A path that exists but cannot be read
  // as a file (a directory, say) does not open. Returns non-zero on success.
  int Open(const char* name);
  // Reads from `file`, opened for reading by the caller, as Open(name) reads the file it
  // opens; the buffer owns it from here on and closes it. A null `file` does not open.
  // Returns non-zero on success.
  int Adopt(std::FILE* file);
  void Close();

  // For readers that scan the text in place: the characters that can be taken now,
  // reading the next block first when none are left. Returns false, with nothing to take,
  // at the end of the file. Advance(count) then takes the first `count` of them.
  bool Peek(const char** begin, const char** end);
  void Advance(std::size_t count) { gbump(static_cast<int>(count)); }

 protected:
  int_type underflow() override;

 private:
  // Reads the next block into f_raw and filters it into f_text; false at the end.
  bool Fill();

  static const int kBlock = 1 << 16;
  std::FILE* f_file;
  bool f_held_cr;   // a carriage return at the end of a block, waiting for the next byte
  bool f_ended;     // end of file, a read error or Ctrl-Z was met
  bool f_at_start;  // the next block is the file's first, which may open with a mark
  char f_raw[kBlock];
  char f_text[kBlock + 1];
};

// An input stream over a TextFileBuffer.
class TextFile : public std::istream {
 public:
  TextFile() : std::istream(&f_buffer) {}
  // Fails the stream when the file cannot be opened; see TextFileBuffer::Open.
  explicit TextFile(const char* name) : std::istream(&f_buffer) {
    if (!f_buffer.Open(name)) setstate(std::ios_base::failbit);
  }

 private:
  TextFileBuffer f_buffer;
};

#endif  // JUNCTRA_TEXTFILE_H
