/*
 * Writes records as comma-separated fields ended by CR LF. WriteCsvRecord passes its fields one by
 * one to WriteCsvField, which first applies the formula guard, then decides on quoting. The guard
 * is one program-wide flag, read afresh for each field, so changing it affects later fields only.
 */
#include "tools/lib/text/csv_writer.h"

#include <csv.h>

#include <ostream>

namespace junctra::tools {

namespace {

bool g_guard_formulas = false;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number as a spreadsheet reads one: a sign, digits with at most one point
// among or before them, and an exponent.
bool IsNumber(const std::string& text) {
  std::size_t at = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
  std::size_t digits = 0;
  while (at < text.size() && IsDigit(text[at])) ++at, ++digits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && IsDigit(text[at])) ++at, ++digits;
  }
  if (digits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t exponent = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    if (at == exponent) return false;
  }
  return at == text.size();
}

void WriteCsvField(const std::string& field, std::ostream& out) {
  // An empty `guarded` means the field goes out unchanged; a guarded one holds at least the
  // apostrophe. Quoting looks at the guarded text, so "=A1,B1" gets both the apostrophe and the
  // quotes.
  const std::string guarded = g_guard_formulas && LooksLikeAFormula(field) ? "'" + field : "";
  const std::string& text = guarded.empty() ? field : guarded;
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    out << text;
    return;
  }
  // At most every byte doubled, and the two quotes around them.
  std::string quoted(2 * text.size() + 2, '\0');
  // csv_write returns the length it needed, which trims the buffer: a"b has room for 8 bytes and
  // uses 6.
  quoted.resize(csv_write(&quoted[0], quoted.size(), text.data(), text.size()));
  out << quoted;
}

}  // namespace

bool LooksLikeAFormula(const std::string& field) {
  if (field.empty()) return false;
  if (field[0] == '=' || field[0] == '@') return true;
  // A lone sign passes unguarded; "+1e" is guarded, its exponent having no digits.
  return (field[0] == '+' || field[0] == '-') && field.size() > 1 && !IsNumber(field);
}

void SetCsvFormulaGuard(bool guard) { g_guard_formulas = guard; }

void WriteCsvRecord(const std::vector<std::string>& fields, std::ostream& out) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out << ',';
    WriteCsvField(fields[i], out);
  }
  out << "\r\n";
}

}  // namespace junctra::tools
