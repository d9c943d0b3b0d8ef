/*
 * Lays out rows of cells as aligned text in two passes: one measures the columns, the other pads
 * the cells to those widths. Both count characters, not bytes.
 */
#include "tools/lib/text/text_table.h"

#include <algorithm>
#include <ostream>

namespace junctra::tools {

std::size_t TextWidth(const std::string& text) {
  std::size_t width = 0;
  // Continuation bytes have the form 10xxxxxx and are skipped: C3 A9 counts as one.
  for (char c : text) width += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  return width;
}

std::vector<std::size_t> ColumnWidths(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    widths.resize(std::max(widths.size(), row.size()), 0);
    for (std::size_t column = 0; column < row.size(); ++column) {
      widths[column] = std::max(widths[column], TextWidth(row[column]));
    }
  }
  return widths;
}

void PrintRows(const std::vector<std::vector<std::string>>& rows,
               const std::vector<std::size_t>& widths, std::ostream& out) {
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t column = 0; column < row.size(); ++column) {
      const std::size_t width = TextWidth(row[column]);
      // `widths` needs an entry for every column of the longest row. A cell wider than its entry
      // gets no padding, as the unsigned difference would wrap.
      const std::string padding(widths[column] > width ? widths[column] - width : 0, ' ');
      if (column == 0) {
        line += row[column] + padding;
      } else {
        line += "  " + padding + row[column];
      }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
  }
}

}  // namespace junctra::tools
