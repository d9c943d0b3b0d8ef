// How every drawing writes text and numbers into SVG.
#include "tools/lib/drawing/svg_style.h"

#include <gtest/gtest.h>

#include <string>

namespace junctra::tools {
namespace {

TEST(SvgStyleTest, TextIsWellFormedXmlWhateverItsBytes) {
  struct Case {
    const char* name;
    std::string text;
    // Counts characters of the source text, not bytes of the XML: with limit 2, "a&b&c" keeps "a"
    // and "&", though the latter is written as five bytes. The ellipsis comes on top of the limit,
    // and npos means no cut.
    std::size_t limit;
    std::string xml;
  };
  // U+FFFD in UTF-8.
  const std::string kReplacement = "\xef\xbf\xbd";
  // Literals are split after a hex escape because the escape would otherwise take in a following
  // "e", "b" or "A" as another hex digit. E2 82 begins a valid sequence, so it gives one
  // replacement; ED cannot be followed by A0, so each byte of the surrogate gives its own.
  const Case cases[] = {
      {"Plain", "Main Street", std::string::npos, "Main Street"},
      {"Entities", "a<b>&\"c'", std::string::npos, "a&lt;b&gt;&amp;&quot;c&apos;"},
      {"Utf8Kept",
       "Stra\xc3\x9f"
       "e",
       std::string::npos,
       "Stra\xc3\x9f"
       "e"},
      {"ControlsReplaced",
       "a\x01\x7f"
       "b",
       std::string::npos, "a" + kReplacement + kReplacement + "b"},
      {"C1ControlReplaced",
       "a\xc2\x9b"
       "b",
       std::string::npos, "a" + kReplacement + "b"},
      {"NoncharacterReplaced", "\xef\xbf\xbe", std::string::npos, kReplacement},
      // One replacement for each maximal invalid part.
      {"CutSequence",
       "\xe2\x82"
       "A",
       std::string::npos, kReplacement + "A"},
      {"Surrogate", "\xed\xa0\x80", std::string::npos, kReplacement + kReplacement + kReplacement},
      {"CutWithAnEllipsis", "Main Street", 4, "Main\xe2\x80\xa6"},
      {"ShortEnoughNotCut", "Main", 4, "Main"},
      {"EntityCountsAsOneCharacter", "a&b&c", 2, "a&amp;\xe2\x80\xa6"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(test.xml, XmlText(test.text, test.limit)) << test.name;
  }
  // Three characters kept plus the ellipsis make 4.
  EXPECT_EQ(4u, XmlTextLength("Main Street", 3));
  EXPECT_EQ(4u, XmlTextLength("Main", 10));
}

TEST(SvgStyleTest, NumbersHaveAtMostTwoDecimalsAndNoTrailingZeros) {
  struct Case {
    double value;
    const char* written;
  };
  // 2.999 rounds to 3.00, then loses its zeros and its point.
  const Case cases[] = {{12, "12"},   {3.5, "3.5"},     {0, "0"},      {0.126, "0.13"},
                        {2.999, "3"}, {-1.25, "-1.25"}, {1600, "1600"}};
  for (const Case& test : cases) EXPECT_EQ(test.written, SvgNumber(test.value)) << test.value;
}

}  // namespace
}  // namespace junctra::tools
