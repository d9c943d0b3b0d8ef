#ifndef JUNCTRA_TOOLS_LIB_TEXT_TEXT_TABLE_H
#define JUNCTRA_TOOLS_LIB_TEXT_TEXT_TABLE_H

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace junctra::tools {

// Columns of text: the first left-aligned, the others right-aligned, two blanks apart,
// each as wide as its widest cell in characters (UTF-8), no blanks at the ends of lines.
std::vector<std::size_t> ColumnWidths(const std::vector<std::vector<std::string>>& rows);
void PrintRows(const std::vector<std::vector<std::string>>& rows,
               const std::vector<std::size_t>& widths, std::ostream& out);
// The characters of a UTF-8 text: the bytes that start one.
std::size_t TextWidth(const std::string& text);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_TEXT_TEXT_TABLE_H
