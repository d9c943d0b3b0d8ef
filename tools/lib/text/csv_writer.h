#ifndef JUNCTRA_TOOLS_LIB_TEXT_CSV_WRITER_H
#define JUNCTRA_TOOLS_LIB_TEXT_CSV_WRITER_H

#include <iosfwd>
#include <string>
#include <vector>

namespace junctra::tools {

// Writes one CSV record (RFC 4180) of `fields` and a line end to `out`. A field that holds
// a comma, a quote or a line end is quoted, its quotes doubled, through libcsv; the others
// go out as they are, so that numbers and plain names read as they look.
//
// With the formula guard on (SetCsvFormulaGuard), a field that a spreadsheet would take
// for a formula gets a leading `'`, which the spreadsheet shows as text: one that starts
// with `=` or `@`, or with `+` or `-` and is no number ("-2.5" and "+1e3" stay as they are,
// "-1+cmd" does not). The guard changes the data, so it is off unless a tool is asked.
void WriteCsvRecord(const std::vector<std::string>& fields, std::ostream& out);

// Turns the formula guard of every later WriteCsvRecord on or off, for the whole program:
// a tool's main sets it once from its command line (AddSpreadsheetSafeFlag).
void SetCsvFormulaGuard(bool guard);

// Whether a spreadsheet would evaluate `field` as a formula, as WriteCsvRecord guards it.
bool LooksLikeAFormula(const std::string& field);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_TEXT_CSV_WRITER_H
