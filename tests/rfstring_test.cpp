#include "code/rfstring.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

TEST(StringTest, PlaceholderBuilds) { EXPECT_EQ(0u, String().length()); }

TEST(StringTest, MoveAssignmentTradesTextsAndLeavesCopiesAlone) {
  String target("old");
  const String copy_of_target(target);
  String source("new");
  target = std::move(source);
  EXPECT_STREQ("new", target.data());
  EXPECT_STREQ("old", source.data());  // NOLINT: a moved-from String stays usable
  EXPECT_STREQ("old", copy_of_target.data());
  target = std::move(target);
  EXPECT_STREQ("new", target.data());
}

TEST(StringTest, AppendMakesAFreshTextAndMayAppendItself) {
  String text("ab");
  const String before(text);
  text += text;
  EXPECT_STREQ("abab", text.data());
  EXPECT_STREQ("ab", before.data());
  EXPECT_STREQ("ab-ab", (before + "-" + before).data());
}

TEST(ReadLineTest, TakesAtMostSeventyNineCharactersAndLeavesTheRest) {
  const std::string long_line(100, 'a');
  std::istringstream in(long_line + "\n" + std::string(79, 'b') + "\nlast");
  char buffer[kMaxLineRead + 1];
  ASSERT_TRUE(ReadLine(in, buffer));
  EXPECT_EQ(std::string(79, 'a'), buffer);
  ASSERT_TRUE(ReadLine(in, buffer));
  EXPECT_EQ(std::string(21, 'a'), buffer);
  ASSERT_TRUE(ReadLine(in, buffer));
  EXPECT_EQ(std::string(79, 'b'), buffer);
  // Exactly 79 characters leave their newline: the next read is an empty line.
  ASSERT_TRUE(ReadLine(in, buffer));
  EXPECT_STREQ("", buffer);
  ASSERT_TRUE(ReadLine(in, buffer));
  EXPECT_STREQ("last", buffer);
  EXPECT_TRUE(in.eof());
  EXPECT_FALSE(in.fail());
  EXPECT_FALSE(ReadLine(in, buffer));
  EXPECT_TRUE(in.fail());
}

TEST(SkipWhiteSpaceTest, SkipsAsStdWsDoes) {
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"blanks and line ends", " \t\r\n\v\f 7 name"},
      {"nothing to skip", "7"},
      {"only white space", " \n\t "},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    std::istringstream ours(c.text);
    std::istringstream standard(c.text);
    SkipWhiteSpace(ours);
    standard >> std::ws;
    EXPECT_EQ(standard.rdstate(), ours.rdstate()) << c.name;
    EXPECT_EQ(standard.peek(), ours.peek()) << c.name;
  }
  std::istringstream failed("  x");
  failed.setstate(std::ios_base::failbit);
  SkipWhiteSpace(failed);
  EXPECT_TRUE(failed.fail());
}
