/*
 * Checks String through what a caller can observe. Copies share one representation, appending and
 * assigning detach the target from it, and put_at writes through to every share. Equal data()
 * addresses serve as the proof of sharing, since equal texts alone would also fit separate copies.
 * The later tests cover searching, ordering, stream output, the line reader with its limit of 79
 * characters, move assignment as an exchange, and SkipWhiteSpace measured against std::ws.
 */
#include "code/rfstring.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// The largest unsigned value. It is the result of find without a match, and in the access tests a
// position beyond the end of the text.
const unsigned kNotFound = static_cast<unsigned>(-1);

// A String made without an argument still has a terminated text behind it, so data() can be read
// without a null check.
TEST(StringTest, DefaultStringIsEmptyTextNotNull) {
  String empty;
  EXPECT_EQ(0u, empty.length());
  ASSERT_NE(nullptr, empty.data());
  EXPECT_STREQ("", empty.data());
}

// Copy construction and assignment both take a share instead of duplicating the characters, so
// data() gives one address for all three objects.
TEST(StringTest, CopiesShareOneRepresentation) {
  String original("North");
  String copy(original);
  String assigned;
  assigned = original;
  EXPECT_EQ(original.data(), copy.data());
  EXPECT_EQ(original.data(), assigned.data());
}

TEST(StringTest, AppendingLeavesOtherCopiesUnchanged) {
  String first("Main");
  String second;
  second = first;
  // Until here both objects share "Main". Appending gives the target a text of its own, which the
  // differing addresses at the end confirm.
  second += String(" Street");
  EXPECT_STREQ("Main", first.data());
  EXPECT_STREQ("Main Street", second.data());
  EXPECT_NE(first.data(), second.data());
}

TEST(StringTest, AppendingToItselfDoublesTheText) {
  String text("ab");
  String copy(text);
  // Source and target are the same object, so the old characters must stay readable until the
  // doubled text is built. The share held by the copy keeps "ab".
  text += text;
  EXPECT_STREQ("abab", text.data());
  EXPECT_STREQ("ab", copy.data());
}

TEST(StringTest, ConcatenationBuildsANewText) {
  const String vehicle("Vehicle Waiting on ");
  const String name("North");
  // The operator adds no separator: the blank before the name comes from the left operand, and
  // both operands keep their texts.
  const String line = vehicle + name;
  EXPECT_STREQ("Vehicle Waiting on North", line.data());
  EXPECT_STREQ("Vehicle Waiting on ", vehicle.data());
  EXPECT_STREQ("North", name.data());
}

TEST(StringTest, SelfAssignmentAndAssignmentBetweenCopiesKeepTheText) {
  String text("Side Street");
  String& same = text;
  text = same;
  EXPECT_STREQ("Side Street", text.data());
  {
    String copy(text);
    // Two different objects that already share one text, assigned in both directions. Comparing
    // object addresses would not reveal this case, and the number of shares has to come out
    // unchanged.
    copy = text;
    text = copy;
    EXPECT_STREQ("Side Street", copy.data());
  }
  // The copy's end must leave the text's own share alive.
  EXPECT_STREQ("Side Street", text.data());
}

// Unlike appending, put_at does not detach the object it is called on: a character written through
// one share appears in all of them.
TEST(StringTest, PutAtWritesThroughEveryShare) {
  String text("north");
  String copy(text);
  text.put_at(0, 'N');
  EXPECT_STREQ("North", text.data());
  EXPECT_STREQ("North", copy.data());

  // Position 5 holds the terminating NUL, and the next two positions lie beyond it. All three
  // writes are ignored, so the text keeps its end and its length of 5.
  text.put_at(text.length(), '!');
  text.put_at(100, '!');
  text.put_at(kNotFound, '!');
  EXPECT_STREQ("North", copy.data());
  EXPECT_EQ(5u, text.length());
}

// The length is counted once and kept; a write that ends the text early, through put_at
// or through a writable reference, must show in the length every share reports.
TEST(StringTest, LengthFollowsWritesThatEndTheTextEarly) {
  const struct {
    const char* behaviour;
    void (*write)(String& text);
    unsigned length;
  } kCases[] = {
      {"made", [](String&) {}, 11},
      {"a character put in", [](String& text) { text.put_at(4, '-'); }, 11},
      {"a NUL put in", [](String& text) { text.put_at(4, '\0'); }, 4},
      {"a NUL put in, then a character after it",
       [](String& text) {
         text.put_at(4, '\0');
         // Position 6 lies behind the new end at 4, so whatever is stored there cannot make the
         // text longer again.
         text.put_at(6, 'x');
       },
       4},
      {"a NUL through a reference",
       [](String& text) {
         char& place = text[5];
         // Asks for the length between taking the reference and writing through it. The count at
         // this moment is 11, and String gets no call when the NUL is stored, so a length kept
         // from here would be wrong afterwards.
         text.length();
         place = '\0';
       },
       5},
      {"the NUL at the end written over through a reference",
       [](String& text) {
         // Position 10 holds the last of the 11 characters, so a NUL there leaves a length of 10.
         char& place = text[10];
         place = '\0';
       },
       10},
      {"appended", [](String& text) { text += String("!!"); }, 13},
      {"assigned", [](String& text) { text = String("Side"); }, 4},
  };
  for (const auto& row : kCases) {
    String text("Main Street");
    // Keeps a second holder alive during the write, so each row works on a shared text and not on
    // one with a single owner.
    const String share(text);
    row.write(text);
    EXPECT_EQ(row.length, text.length()) << row.behaviour;
    // std::string counts up to the first NUL by itself, which gives a length independent of the
    // one String keeps.
    EXPECT_EQ(std::string(text.data()).size(), text.length()) << row.behaviour;
  }
  String text("Main Street");
  const String share(text);
  text.put_at(4, '\0');
  EXPECT_EQ(4u, share.length()) << "every share sees the write";
}

TEST(StringTest, PositionsOutOfRangeGiveNul) {
  const String text("abc");
  EXPECT_EQ('c', text.get_at(2));
  EXPECT_EQ('\0', text.get_at(3));
  EXPECT_EQ('\0', text.get_at(4000));
  EXPECT_EQ('\0', text.get_at(kNotFound));
  // The object is const, so this uses the read-only form of the operator, which must give NUL out
  // of range just as get_at does.
  EXPECT_EQ('\0', text[3]);
  EXPECT_EQ('\0', text[kNotFound]);
  EXPECT_EQ('\0', String().get_at(0));
}

// An empty wanted text is found at 0, even in an empty text. Case matters, and a wanted text
// longer than the searched one is never found.
TEST(StringTest, FindGivesTheFirstPositionOrAllOnes) {
  const struct {
    const char* text;
    const char* wanted;
    unsigned position;
  } kCases[] = {
      {"Main Street", "Main", 0},
      {"Main Street", "Street", 5},
      {"abcabc", "bc", 1},
      {"Main Street", "", 0},
      {"", "", 0},
      {"Main Street", "main", kNotFound},
      {"Main", "Main Street", kNotFound},
      {"", "a", kNotFound},
  };
  for (const auto& row : kCases) {
    EXPECT_EQ(row.position, String(row.text).find(String(row.wanted)))
        << '"' << row.wanted << "\" in \"" << row.text << '"';
  }
  EXPECT_TRUE(String("North").find(String("South")) == static_cast<unsigned>(-1));
}

TEST(StringTest, NamesCompareByteByByte) {
  const struct {
    const char* left;
    const char* right;
    int order;  // -1: left first, 0: equal, 1: right first
  } kCases[] = {
      {"North", "North", 0},
      {"North", "north", -1},       // capitals have smaller byte values
      {"Main", "Main Street", -1},  // a prefix comes first
      {"North", "North ", -1},      // a trailing blank makes another name
      {"", "a", -1},
      {"z", "\xe9", -1},  // bytes above 127 count as unsigned
      {"Side Street", "Main Street", 1},
  };
  // Runs all six comparisons on each pair so that they cannot contradict one another. For "z"
  // against byte 0xE9 the values are 122 and 233; read as signed characters the second would be
  // negative and sort first.
  for (const auto& row : kCases) {
    const String left(row.left);
    const String right(row.right);
    SCOPED_TRACE(std::string(row.left) + " / " + row.right);
    EXPECT_EQ(row.order == 0, static_cast<bool>(left == right));
    EXPECT_EQ(row.order != 0, static_cast<bool>(left != right));
    EXPECT_EQ(row.order < 0, static_cast<bool>(left < right));
    EXPECT_EQ(row.order > 0, static_cast<bool>(left > right));
    EXPECT_EQ(row.order > 0, static_cast<bool>(right < left));
    EXPECT_EQ(row.order <= 0, static_cast<bool>(left <= right));
    EXPECT_EQ(row.order >= 0, static_cast<bool>(left >= right));
  }
}

TEST(StringTest, WritesTheCharactersWithTheStreamWidth) {
  std::ostringstream out;
  out << String("ab") << '|';
  // Two characters in a width of 5 get three blanks in front, so the output has to honour the
  // stream's width.
  out.width(5);
  out << String("ab");
  EXPECT_EQ("ab|   ab", out.str());
}

TEST(StringTest, LineReadTakesAtMost79CharactersAndLeavesTheRest) {
  const std::string hundred(100, 'x');
  // One line of 100 characters: the first read takes 79, the second the remaining 21 with the
  // newline, and the third starts cleanly at "next".
  std::istringstream in(hundred.substr(0, 79) + "yyyyyyyyyyyyyyyyyyyyy\nnext\n");
  String line;
  ASSERT_TRUE(in >> line);
  EXPECT_EQ(std::string(79, 'x'), line.data());
  ASSERT_TRUE(in >> line);
  EXPECT_EQ(std::string(21, 'y'), line.data());
  ASSERT_TRUE(in >> line);
  EXPECT_STREQ("next", line.data());
}

TEST(StringTest, LineOfExactly79LeavesItsNewlineForAnEmptyNextRead) {
  std::istringstream in(std::string(79, 'a') + "\nb\n");
  String line;
  ASSERT_TRUE(in >> line) << "79 stored characters are not a failure";
  EXPECT_EQ(79u, line.length());
  // The first read stopped at its limit before reaching the newline. This one meets the newline at
  // once and succeeds with an empty text, so such a line costs its reader one extra, empty read.
  ASSERT_TRUE(in >> line);
  EXPECT_STREQ("", line.data());
  ASSERT_TRUE(in >> line);
  EXPECT_STREQ("b", line.data());
}

TEST(StringTest, LineReadKeepsBlanksAndConsumesTheNewline) {
  std::istringstream in("  Main Street  \n\nlast");
  String line;
  ASSERT_TRUE(in >> line);
  EXPECT_STREQ("  Main Street  ", line.data());
  ASSERT_TRUE(in >> line);
  EXPECT_STREQ("", line.data());
  ASSERT_TRUE(in >> line) << "the end of the input after a character is not a failure";
  EXPECT_STREQ("last", line.data());
  EXPECT_TRUE(in.eof());
}

TEST(StringTest, LineReadAtTheEndLeavesTheTargetAndFails) {
  std::istringstream in("only\n");
  String line("before");
  ASSERT_TRUE(in >> line);
  String kept(line);
  EXPECT_FALSE(in >> line);
  EXPECT_STREQ("only", line.data());
  // Equal addresses show that the failed read left the target's share in place and did not swap in
  // another text with the same characters.
  EXPECT_EQ(kept.data(), line.data());

  std::istringstream empty("");
  String untouched("before");
  EXPECT_FALSE(empty >> untouched);
  EXPECT_STREQ("before", untouched.data());
}

TEST(StringTest, MoveAssignmentTradesTextsAndLeavesCopiesAlone) {
  String target("old");
  const String copy_of_target(target);
  String source("new");
  // The two objects exchange texts, so the source ends up with "old". The other share of "old" is
  // not touched.
  target = std::move(source);
  EXPECT_STREQ("new", target.data());
  EXPECT_STREQ("old", source.data());  // NOLINT: a moved-from String stays usable
  EXPECT_STREQ("old", copy_of_target.data());
  // An exchange of an object with itself has to leave the text as it was.
  target = std::move(target);
  EXPECT_STREQ("new", target.data());
}

TEST(SkipWhiteSpaceTest, SkipsAsStdWsDoes) {
  const struct {
    const char* name;
    const char* text;
  } kCases[] = {
      {"blanks and line ends", " \t\r\n\v\f 7 name"},
      {"nothing to skip", "7"},
      {"only white space", " \n\t "},
      {"empty", ""},
  };
  for (const auto& row : kCases) {
    std::istringstream ours(row.text);
    std::istringstream standard(row.text);
    SkipWhiteSpace(ours);
    standard >> std::ws;
    // The state is compared before peek, because peek can itself set the end flag when nothing is
    // left.
    EXPECT_EQ(standard.rdstate(), ours.rdstate()) << row.name;
    EXPECT_EQ(standard.peek(), ours.peek()) << row.name;
  }
  std::istringstream failed("  x");
  // On a stream that has already failed, the call must not clear the failure.
  failed.setstate(std::ios_base::failbit);
  SkipWhiteSpace(failed);
  EXPECT_TRUE(failed.fail());
}

}  // namespace
