#ifndef JUNCTRA_TOOLS_LIB_INPUT_CAPTURED_FILE_H
#define JUNCTRA_TOOLS_LIB_INPUT_CAPTURED_FILE_H

#include <string>

#include "code/textfile.h"

namespace junctra::tools {

// An input file opened once and read as junctra reads it (code/textfile.h), which can keep
// every byte read from it. A pipe, a FIFO or a process substitution (`<(cat s.txt)`) can
// be read only once: whoever needs the file again, junctra's controller run in a child
// process, takes the kept bytes instead of opening the path a second time.
//
// The bytes kept are those read so far, as they stand in the file (carriage returns,
// byte-order mark and Ctrl-Z included), in whole blocks: at least everything the reader
// took, and never more than one block beyond it.
class CapturedFile {
 public:
  CapturedFile() = default;
  CapturedFile(const CapturedFile&) = delete;
  CapturedFile& operator=(const CapturedFile&) = delete;

  // Opens `path` for reading, never creating it, and keeps its bytes when `keep` is set.
  // False when it does not open as junctra's readers open a file (a directory does not).
  bool Open(const std::string& path, bool keep);

  // The text as junctra's readers see it; valid while the object lives.
  TextFileBuffer* Text() { return &f_text; }
  // Every byte read from the file so far; empty when the bytes are not kept.
  const std::string& Bytes() const { return f_bytes; }

 private:
  struct Source {
    int descriptor = -1;
    std::string* kept = nullptr;
  };

  Source f_source;
  std::string f_bytes;
  TextFileBuffer f_text;  // last: it closes the stream over f_source first
};

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_INPUT_CAPTURED_FILE_H
