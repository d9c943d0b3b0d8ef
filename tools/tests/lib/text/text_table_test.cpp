// Text tables aligned by characters, not bytes, as a terminal shows them.
#include "tools/lib/text/text_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace junctra::tools {
namespace {

std::string Print(const std::vector<std::vector<std::string>>& rows) {
  std::ostringstream out;
  PrintRows(rows, ColumnWidths(rows), out);
  return out.str();
}

TEST(TextTableTest, AlignsColumnsByCharactersWhateverTheirBytes) {
  const struct {
    const char* name;
    std::vector<std::vector<std::string>> rows;
    const char* text;
  } kCases[] = {
      {"ASCII",
       {{"stream", "greens"}, {"Main", "7"}, {"Side Street", "12"}},
       "stream       greens\n"
       "Main              7\n"
       "Side Street      12\n"},
      // Two-byte and three-byte characters each take one column.
      {"non-ASCII names",
       {{"stream", "greens"},
        {"Stra\xc3\x9f"
         "e",
         "7"},
        {"\xe2\x86\x92 Nord", "12"}},
       "stream  greens\n"
       "Stra\xc3\x9f"
       "e       7\n"
       "\xe2\x86\x92 Nord      12\n"},
      {"a non-ASCII figure",
       {{"phase", "los"},
        {"A",
         "\xc2\xb1"
         "1"},
        {"B", "C"}},
       "phase  los\n"
       "A       \xc2\xb1"
       "1\n"
       "B        C\n"},
      // A last column that is empty leaves no blanks at the line's end.
      {"empty cells", {{"a", "b"}, {"long name", ""}}, "a          b\nlong name\n"},
  };
  for (const auto& test : kCases) {
    EXPECT_EQ(test.text, Print(test.rows)) << test.name;
  }
}

TEST(TextTableTest, CountsTheCharactersOfUtf8Text) {
  EXPECT_EQ(0u, TextWidth(""));
  EXPECT_EQ(6u, TextWidth("Stra\xc3\x9f"
                          "e"));
  EXPECT_EQ(1u, TextWidth("\xf0\x9f\x9a\xa6"));  // a four-byte character
}

}  // namespace
}  // namespace junctra::tools
