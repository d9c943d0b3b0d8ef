#ifndef JUNCTRA_TOOLS_LIB_TEXT_DIAGNOSTICS_H
#define JUNCTRA_TOOLS_LIB_TEXT_DIAGNOSTICS_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace junctra::tools {

// The findings of a check, in the style of a compiler: "FILE:LINE: error: TEXT" or
// "FILE:LINE: warning: TEXT", or "FILE: ..." for a finding about a whole file (line 0).
// Findings are printed in file order (files in the order first named), then by line;
// findings on one line keep the order in which they were made.
class Diagnostics {
 public:
  void Error(const std::string& file, long long line, const std::string& text);
  void Warning(const std::string& file, long long line, const std::string& text);

  // A text that many findings share, such as the words that name one stream, kept once
  // for all of them. Returns its number; 0 stands for no text.
  std::uint32_t AddPiece(const std::string& text);
  // A warning whose text is the pieces `first` and `second`, then `text`, then the piece
  // `last`: for the findings a check makes line after line, which differ in little.
  void Warning(const std::string& file, long long line, std::uint32_t first, std::uint32_t second,
               const std::string& text, std::uint32_t last);

  int ErrorCount() const { return f_errors; }
  int WarningCount() const { return f_warnings; }

  // Every finding, or with `errors_only` the errors alone, one per line.
  void Print(std::ostream& out, bool errors_only = false) const;

 private:
  // A finding is a few numbers and a place in f_texts: a check of a large file can make
  // one finding for every line or so, and their texts are kept end to end, in blocks that
  // never move once filled.
  struct Finding {
    long long line;
    std::uint32_t text_block;  // into f_texts
    std::uint32_t text_begin;
    std::uint32_t text_length;
    std::uint32_t file : 31;  // index into f_files
    std::uint32_t is_error : 1;
    std::uint32_t pieces[3];  // into f_pieces: two before the text, one after
  };
  void Add(const std::string& file, long long line, bool is_error, const std::string& text,
           const std::uint32_t (&pieces)[3]);

  std::vector<std::string> f_files;
  std::vector<Finding> f_findings;
  std::vector<std::string> f_texts;
  std::vector<std::string> f_pieces = {std::string()};
  int f_errors = 0;
  int f_warnings = 0;
};

// "FILE:LINE: error: TEXT", or "FILE: error: TEXT" for line 0: one error in the form
// Diagnostics prints, for a reader that stops at its first error.
std::string ErrorAt(const std::string& file, long long line, const std::string& text);

// `text` in single quotes, with control characters shown as \t, \r or \xNN, so that a
// name with blanks at its end or odd bytes shows exactly what the file holds. Bytes that
// are not well-formed UTF-8, the byte-order mark and the C1 controls are shown as \xNN
// too, one escape per byte; every other character of UTF-8 is shown as it is.
std::string Quoted(const std::string& text);

// The most bytes of a text from a file that a message quotes: a name can be megabytes
// long, and a message stays one readable line.
constexpr std::size_t kQuotedPrefix = 100;

// Quoted(text) for a text of at most `limit` bytes. A longer one is cut after its last
// whole UTF-8 character within `limit` bytes, quoted, and followed by "... (N more
// bytes)", N counting what was left out.
std::string QuotedPrefix(std::string_view text, std::size_t limit = kQuotedPrefix);

// "1 word" or "N words".
std::string Plural(unsigned long long count, const char* word);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_TEXT_DIAGNOSTICS_H
