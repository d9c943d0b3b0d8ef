// One character of strict UTF-8 at a time: where a sequence is valid, and where an
// invalid one stops.
#include "tools/lib/text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace junctra::tools {
namespace {

TEST(Utf8Test, DecodesValidCharactersAndStopsInvalidPartsWhereTheyGoWrong) {
  struct Case {
    const char* name;
    std::string text;
    long code_point;  // -1 for an invalid part
    std::size_t length;
  };
  const Case cases[] = {
      {"Ascii", "A", 0x41, 1},
      {"TwoBytes", "\xc3\xa9", 0xe9, 2},
      {"ThreeBytes", "\xe2\x82\xac", 0x20ac, 3},
      {"FourBytes", "\xf0\x9f\x9a\xa6", 0x1f6a6, 4},
      {"HighestCodePoint", "\xf4\x8f\xbf\xbf", 0x10ffff, 4},
      {"ByteOrderMark", "\xef\xbb\xbf", 0xfeff, 3},
      {"LoneContinuation", "\x80", -1, 1},
      {"OverlongLead", "\xc0\x80", -1, 1},
      {"LeadBeyondF4", "\xf5\x80\x80\x80", -1, 1},
      // The second byte's range depends on the lead: these stop there.
      {"OverlongThreeBytes", "\xe0\x80\x80", -1, 1},
      {"Surrogate", "\xed\xa0\x80", -1, 1},
      {"AboveTheHighest", "\xf4\x90\x80\x80", -1, 1},
      {"OverlongFourBytes", "\xf0\x80\x80\x80", -1, 1},
      // A sequence cut short is one invalid part of the bytes it has.
      {"CutAtTheEnd", "\xe2\x82", -1, 2},
      {"CutByAnotherCharacter",
       "\xf0\x9f\x9a"
       "A",
       -1, 3},
  };
  for (const Case& test : cases) {
    const Utf8Char character = DecodeUtf8(test.text, 0);
    EXPECT_EQ(test.code_point, character.code_point) << test.name;
    EXPECT_EQ(test.length, character.length) << test.name;
  }
}

TEST(Utf8Test, DecodesAtAnyPlaceInTheText) {
  const std::string text = "a\xc3\xa9z";
  EXPECT_EQ(0xe9, DecodeUtf8(text, 1).code_point);
  EXPECT_EQ(-1, DecodeUtf8(text, 2).code_point);  // a continuation byte alone
  EXPECT_EQ('z', DecodeUtf8(text, 3).code_point);
}

}  // namespace
}  // namespace junctra::tools
