// How the checker quotes what a file holds: every byte that does not show as itself is
// escaped, and nothing else is.
#include "tools/lib/text/diagnostics.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace junctra::tools {
namespace {

struct QuoteCase {
  const char* name;
  std::string text;
  const char* quoted;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it wherever it prints a
// parameter, so a failure names the case instead of dumping the struct.
void PrintTo(const QuoteCase& test, std::ostream* out) { *out << test.name; }

// The case with a NUL passes its length, since a string built from a plain literal would end at
// the NUL. Literals are split after \x9F because a hex escape takes every hex digit that follows,
// and the 'e' would join it.
const QuoteCase kQuoteCases[] = {
    {"PlainTextAndTrailingBlanks", "Main Street  ", "'Main Street  '"},
    {"TabAndCarriageReturn", "a\tb\r", "'a\\tb\\r'"},
    {"NulByte", std::string("a\0b", 3), "'a\\x00b'"},
    {"EscapeAndDelete", "\x1b[0m\x7f", "'\\x1b[0m\\x7f'"},
    {"ByteOrderMarkAtTheStart", "\xEF\xBB\xBFMain", "'\\xef\\xbb\\xbfMain'"},
    {"ByteOrderMarkInside", "Main\xEF\xBB\xBF Street", "'Main\\xef\\xbb\\xbf Street'"},
    {"C1Control", "Side\xC2\x85", "'Side\\xc2\\x85'"},
    {"WellFormedUtf8",
     "Caf\xC3\xA9 Stra\xC3\x9F"
     "e \xE2\x86\x90 \xF0\x9F\x9A\xA6",
     "'Caf\xC3\xA9 Stra\xC3\x9F"
     "e \xE2\x86\x90 \xF0\x9F\x9A\xA6'"},
    {"Latin1Byte", "caf\xE9", "'caf\\xe9'"},
    {"LoneContinuationByte", "a\x80z", "'a\\x80z'"},
    {"SequenceCutShort", "\xE2\x82z", "'\\xe2\\x82z'"},
    {"SequenceCutByTheEnd", "a\xF0\x9F", "'a\\xf0\\x9f'"},
    {"OverlongForm", "\xC0\xAF\xE0\x80\x80", "'\\xc0\\xaf\\xe0\\x80\\x80'"},
    {"Surrogate", "\xED\xA0\x80", "'\\xed\\xa0\\x80'"},
    {"BeyondTheLastCodePoint", "\xF4\x90\x80\x80\xF5", "'\\xf4\\x90\\x80\\x80\\xf5'"},
};

class QuoteTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteTest, ShowsEveryInvisibleByteAsAnEscape) {
  EXPECT_EQ(GetParam().quoted, Quoted(GetParam().text));
}

// Each case's name becomes part of its test's name, so names in the table must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, QuoteTest, ::testing::ValuesIn(kQuoteCases),
                         [](const ::testing::TestParamInfo<QuoteCase>& info) {
                           return info.param.name;
                         });

TEST(DiagnosticsTest, PrintsTheErrorsAloneWhenAskedTo) {
  Diagnostics diagnostics;
  // This warning's text contains "error:", so a filter that searched the printed text would
  // wrongly keep it; only the severity may decide.
  diagnostics.Warning("a.ixc", 2, "x: error: y");
  diagnostics.Error("a.ixc", 3, "z");
  diagnostics.Warning("a.ixc", 0, "w");
  std::ostringstream errors;
  diagnostics.Print(errors, true);
  EXPECT_EQ(errors.str(), "a.ixc:3: error: z\n");
  std::ostringstream all;
  diagnostics.Print(all);
  EXPECT_EQ(all.str(), "a.ixc: warning: w\na.ixc:2: warning: x: error: y\na.ixc:3: error: z\n");
}

TEST(DiagnosticsTest, QuotesABoundedPrefixOfALongText) {
  // The limit counts bytes of the source text, not of its escaped form: with limit 2, "a\tb\x01"
  // keeps 'a' and the tab, shown as three characters, and 2 bytes remain. With limit 3, the
  // two-byte character at offset 2 would be split, so the cut moves back to 2 and 4 of the 6 bytes
  // remain.
  const struct {
    std::string text;
    std::size_t limit;
    std::string quoted;
  } kCases[] = {
      {"short", 5, "'short'"},
      {"longer", 5, "'longe'... (1 more bytes)"},
      {std::string(100000000, 'n'), 100,
       "'" + std::string(100, 'n') + "'... (99999900 more bytes)"},
      // A character the limit would split is left out whole.
      {"ab\xc3\xa9"
       "cd",
       3, "'ab'... (4 more bytes)"},
      {"ab\xe2\x82\xac", 4, "'ab'... (3 more bytes)"},
      {"a\tb\x01", 2, "'a\\t'... (2 more bytes)"},
  };
  for (const auto& c : kCases) EXPECT_EQ(QuotedPrefix(c.text, c.limit), c.quoted) << c.quoted;
}

// One error written alone reads as Diagnostics prints it.
TEST(DiagnosticsTest, AnErrorAloneHasThePrintedForm) {
  for (const long long line : {0LL, 7LL}) {
    Diagnostics diagnostics;
    diagnostics.Error("d.csv", line, "no header row");
    std::ostringstream printed;
    diagnostics.Print(printed);
    EXPECT_EQ(printed.str(), ErrorAt("d.csv", line, "no header row") + "\n");
  }
  EXPECT_EQ("d.csv:7: error: no header row", ErrorAt("d.csv", 7, "no header row"));
}

}  // namespace
}  // namespace junctra::tools
