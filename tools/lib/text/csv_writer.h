#ifndef JUNCTRA_TOOLS_CSVOUT_H
#define JUNCTRA_TOOLS_CSVOUT_H

#include <iosfwd>
#include <string>
#include <vector>

// Writes one CSV record (RFC 4180) of `fields` and a line end to `out`. A field that holds
// a comma, a quote or a line end is quoted, its quotes doubled, through libcsv; the others
// go out as they are, so that numbers and plain names read as they look.
void WriteCsvRecord(const std::vector<std::string>& fields, std::ostream& out);

#endif  // JUNCTRA_TOOLS_CSVOUT_H
