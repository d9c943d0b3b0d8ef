#ifndef JUNCTRA_DIAGNOS_H
#define JUNCTRA_DIAGNOS_H

#include <iosfwd>
#include <string>
#include <vector>

// The findings of a check, in the style of a compiler: "FILE:LINE: error: TEXT" or
// "FILE:LINE: warning: TEXT", or "FILE: ..." for a finding about a whole file (line 0).
// Findings are printed in file order (files in the order first named), then by line;
// findings on one line keep the order in which they were made.
class Diagnostics {
 public:
  void Error(const std::string& file, long long line, const std::string& text);
  void Warning(const std::string& file, long long line, const std::string& text);

  int ErrorCount() const { return f_errors; }
  int WarningCount() const { return f_warnings; }

  void Print(std::ostream& out) const;

 private:
  struct Finding {
    std::size_t file;  // index into f_files
    long long line;
    bool is_error;
    std::string text;
  };
  void Add(const std::string& file, long long line, bool is_error, const std::string& text);

  std::vector<std::string> f_files;
  std::vector<Finding> f_findings;
  int f_errors = 0;
  int f_warnings = 0;
};

// `text` in single quotes, with control characters shown as \t, \r or \xNN, so that a
// name with blanks at its end or odd bytes shows exactly what the file holds. Bytes that
// are not well-formed UTF-8, the byte-order mark and the C1 controls are shown as \xNN
// too, one escape per byte; every other character of UTF-8 is shown as it is.
std::string Quoted(const std::string& text);

// "1 word" or "N words".
std::string Plural(unsigned long long count, const char* word);

#endif  // JUNCTRA_DIAGNOS_H
