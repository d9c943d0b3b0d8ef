// Finding names and their near misses through NameIndex.
#include "tools/lib/text/name_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace junctra::tools {
namespace {

// "Side Street" stands at 1 and 3 to show that the first position wins, and position 2 differs
// from position 0 only in case and trailing blanks.
const std::vector<std::string> kNames = {"Main Street", "Side Street", "main street  ",
                                         "Side Street", "North\tRoad"};

TEST(NameIndexTest, FindsTheFirstPositionOfAnExactName) {
  const NameIndex index(kNames);
  EXPECT_EQ(0, index.Find("Main Street"));
  EXPECT_EQ(1, index.Find("Side Street"));
  EXPECT_EQ(2, index.Find("main street  "));
  EXPECT_EQ(-1, index.Find("Main street"));
  EXPECT_EQ(-1, index.Find("Main Street "));
  EXPECT_EQ(-1, index.Find(""));
}

TEST(NameIndexTest, SuggestsTheFirstNameThatDiffersOnlyInCaseOrBlanks) {
  const NameIndex index(kNames);
  struct Case {
    const char* name;
    long long suggested;
  };
  // "main street  " is itself at position 2, yet 0 is suggested: the first name that matches
  // loosely wins, even over an exact one. "north road" reaches 4 because a tab counts as a blank.
  const Case cases[] = {
      {"MAIN STREET", 0}, {"mainstreet", 0},    {"main street  ", 0}, {"SideStreet", 1},
      {"north road", 4},  {"Main Streets", -1}, {"Mäin Street", -1},  {"", -1},
  };
  for (const Case& test : cases) EXPECT_EQ(test.suggested, index.Suggest(test.name)) << test.name;
}

TEST(NameIndexTest, OutlivesTheListItWasBuiltFrom) {
  std::vector<std::string> names = {"a", "B"};
  const NameIndex index(names);
  // Clearing destroys the strings, so an index that kept views or pointers into the list would
  // read freed memory below.
  names.clear();
  EXPECT_EQ(1, index.Find("B"));
  EXPECT_EQ(1, index.Suggest("b"));
  EXPECT_EQ("; did you mean 'B'?", index.DidYouMean("b")) << "from its own copy";
}

TEST(NameIndexTest, ANearNameIsOfferedQuotedAsFindingsQuoteNames) {
  // The list is a temporary that is gone after this statement. With no near name the result is
  // empty, so a caller can append it to a message unconditionally.
  const NameIndex index({"Main Street", "Side\tStreet"});
  EXPECT_EQ("; did you mean 'Main Street'?", index.DidYouMean("main street"));
  EXPECT_EQ("; did you mean 'Side\\tStreet'?", index.DidYouMean("SIDE STREET"));
  EXPECT_EQ("", index.DidYouMean("North Road"));
}

}  // namespace
}  // namespace junctra::tools
