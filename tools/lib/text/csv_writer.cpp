#include "tools/lib/text/csv_writer.h"

#include <csv.h>

#include <ostream>

namespace junctra::tools {

namespace {

void WriteCsvField(const std::string& field, std::ostream& out) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) {
    out << field;
    return;
  }
  // At most every byte doubled, and the two quotes around them.
  std::string quoted(2 * field.size() + 2, '\0');
  quoted.resize(csv_write(&quoted[0], quoted.size(), field.data(), field.size()));
  out << quoted;
}

}  // namespace

void WriteCsvRecord(const std::vector<std::string>& fields, std::ostream& out) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out << ',';
    WriteCsvField(fields[i], out);
  }
  out << "\r\n";
}

}  // namespace junctra::tools
