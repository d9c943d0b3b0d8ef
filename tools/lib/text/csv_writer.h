#ifndef JUNCTRA_TOOLS_LIB_TEXT_CSV_WRITER_H
#define JUNCTRA_TOOLS_LIB_TEXT_CSV_WRITER_H

#include <iosfwd>
#include <string>
#include <vector>

namespace junctra::tools {

// Writes one CSV record (RFC 4180) of `fields` and a line end to `out`. A field that holds
// a comma, a quote or a line end is quoted, its quotes doubled, through libcsv; the others
// go out as they are, so that numbers and plain names read as they look.
void WriteCsvRecord(const std::vector<std::string>& fields, std::ostream& out);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_TEXT_CSV_WRITER_H
