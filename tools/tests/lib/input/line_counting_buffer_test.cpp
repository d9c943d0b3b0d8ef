#include "tools/lib/input/line_counting_buffer.h"

#include <gtest/gtest.h>

#include <istream>
#include <sstream>
#include <string>

namespace junctra::tools {
namespace {

TEST(LineCountingBufferTest, KnowsTheLineOfTheNextCharacter) {
  std::stringbuf source("ab\ncd\n\nef");
  LineCountingBuffer lines(&source);
  // The line of the next character after each character read, starting before the first;
  // past the last one, the end of the input lies after the unterminated line 4.
  const long long expected[] = {1, 1, 1, 2, 2, 2, 3, 4, 4, 5};
  for (std::size_t read = 0; read < sizeof expected / sizeof expected[0]; ++read) {
    EXPECT_EQ(expected[read], lines.LineOfNext()) << "after " << read << " characters";
    lines.sbumpc();
  }
  EXPECT_TRUE(lines.AtEnd());
}

// The end of the input is where a missing item was due: the line after the last one,
// whether or not that line ends in a line feed and however many blank lines precede it.
TEST(LineCountingBufferTest, AtTheEndPointsPastTheLastLine) {
  const struct {
    const char* text;
    long long line;
  } kCases[] = {{"", 1}, {"a", 2}, {"a\n", 2}, {"a\nb", 3}, {"a\nb\n", 3}, {"a\n\n\n", 4}};
  for (const auto& test : kCases) {
    std::stringbuf source(test.text);
    LineCountingBuffer lines(&source);
    lines.SkipWhiteSpace();
    while (!lines.AtEnd()) lines.sbumpc();
    EXPECT_EQ(test.line, lines.LineOfNext()) << "text: " << test.text;
  }
}

TEST(LineCountingBufferTest, PassesCharactersThroughToAStream) {
  std::stringbuf source("  12 Main Street\n\t 7\n");
  LineCountingBuffer lines(&source);
  std::istream in(&lines);
  int number = 0;
  std::string word;
  in >> number >> word;
  EXPECT_EQ(12, number);
  EXPECT_EQ("Main", word);
  EXPECT_EQ(" Street", lines.RestOfLine());
  EXPECT_EQ(1, lines.LineOfNext());
  in >> word;
  EXPECT_EQ(1, lines.LineOfNext());
  lines.SkipWhiteSpace();
  EXPECT_EQ(2, lines.LineOfNext());
  EXPECT_EQ("7", lines.RestOfLine());
  in >> number;
  EXPECT_EQ(7, number);
}

TEST(LineCountingBufferTest, RestOfLineSeesPastBlockEndsWithoutConsuming) {
  // A line longer than the block the buffer holds at once.
  const std::string line(200000, 'x');
  std::stringbuf source(line + "\nnext");
  LineCountingBuffer lines(&source);
  for (std::size_t i = 0; i + 10 < line.size(); ++i) lines.sbumpc();
  EXPECT_EQ(std::string(10, 'x'), lines.RestOfLine());
  EXPECT_EQ(std::string(10, 'x'), lines.RestOfLine(20));
  EXPECT_EQ(std::string(4, 'x'), lines.RestOfLine(4));
  EXPECT_EQ(1, lines.LineOfNext());
  lines.SkipLine();
  EXPECT_EQ(2, lines.LineOfNext());
  EXPECT_EQ("next", lines.RestOfLine());
}

}  // namespace
}  // namespace junctra::tools
