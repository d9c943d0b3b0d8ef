// Names found by their exact text, whatever they share with others.
#include "tools/lib/text/exact_names.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace junctra::tools {
namespace {

TEST(ExactNamesTest, FindsEachNameByItsExactBytesOnly) {
  // Names that share all but a byte, or differ only in length, case or a NUL byte.
  const std::deque<std::string> names = {"",
                                         "North",
                                         "north",
                                         "North ",
                                         "Nort",
                                         std::string("No\0rth", 6),
                                         "Main Street Northbound",
                                         "Main Street Northbounc",
                                         "Main Street Northbound Left"};
  ExactNames<std::size_t> table;
  for (std::size_t place = 0; place < names.size(); ++place) {
    EXPECT_EQ(nullptr, table.Find(names[place])) << names[place];
    EXPECT_EQ(place, table.Add(names[place], place));
  }
  for (std::size_t place = 0; place < names.size(); ++place) {
    const std::size_t* found = table.Find(names[place]);
    ASSERT_NE(nullptr, found) << names[place];
    EXPECT_EQ(place, *found) << names[place];
  }
  EXPECT_EQ(nullptr, table.Find("NORTH"));
  EXPECT_EQ(nullptr, table.Find("Main Street"));
  EXPECT_EQ(names.size(), table.Size());
}

TEST(ExactNamesTest, KeepsEveryNameAsItGrows) {
  std::deque<std::string> names;
  ExactNames<std::size_t> table;
  for (std::size_t place = 0; place < 5000; ++place) {
    names.push_back("stream " + std::to_string(place));
    table.Add(names.back(), place);
  }
  for (std::size_t place = 0; place < names.size(); ++place) {
    const std::size_t* found = table.Find(names[place]);
    ASSERT_NE(nullptr, found) << names[place];
    EXPECT_EQ(place, *found);
  }
  EXPECT_EQ(nullptr, table.Find("stream 5000"));
}

TEST(ExactNamesTest, HashTellsApartNamesThatDifferInAnyOneByte) {
  // Every length around the words the hash takes, every byte of the name changed once:
  // the last word, read in its own way, must count every byte it holds.
  const std::string text = "Main Street Northbound Left";
  for (std::size_t length = 1; length <= text.size(); ++length) {
    const std::string name = text.substr(0, length);
    for (std::size_t place = 0; place < length; ++place) {
      std::string other = name;
      other[place] ^= 0x20;
      EXPECT_NE(HashOfName(name), HashOfName(other)) << name << " at " << place;
    }
    EXPECT_NE(HashOfName(name), HashOfName(name + '\0')) << name;
  }
}

}  // namespace
}  // namespace junctra::tools
