/*
 * Collects findings as they are made and leaves their ordering to the printing. Error and Warning
 * both pass through Add, which stores an index into f_files instead of the name; Print sorts a
 * copy by that index, so it leaves the findings as they were and more can be added afterwards.
 */
#include "diagnos.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

void Diagnostics::Error(const std::string& file, long long line, const std::string& text) {
  Add(file, line, true, text);
  ++f_errors;
}

void Diagnostics::Warning(const std::string& file, long long line, const std::string& text) {
  Add(file, line, false, text);
  ++f_warnings;
}

void Diagnostics::Add(const std::string& file, long long line, bool is_error,
                      const std::string& text) {
  auto known = std::find(f_files.begin(), f_files.end(), file);
  // For a new file this is the old size, the slot push_back then fills: after two files, a third
  // gets 2. It is taken first because push_back may invalidate `known`.
  const std::size_t index = static_cast<std::size_t>(known - f_files.begin());
  if (known == f_files.end()) f_files.push_back(file);
  f_findings.push_back(Finding{index, line, is_error, text});
}

void Diagnostics::Print(std::ostream& out) const {
  std::vector<Finding> ordered = f_findings;
  // A plain sort could swap findings that share a file and line.
  std::stable_sort(ordered.begin(), ordered.end(), [](const Finding& a, const Finding& b) {
    return a.file != b.file ? a.file < b.file : a.line < b.line;
  });
  for (const Finding& finding : ordered) {
    out << f_files[finding.file];
    if (finding.line > 0) out << ':' << finding.line;
    out << (finding.is_error ? ": error: " : ": warning: ") << finding.text << '\n';
  }
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\t') {
      quoted += "\\t";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (byte < 0x20 || byte == 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string Plural(unsigned long long count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}
