/*
 * Checks the filter that TextFile applies while reading: a carriage return directly before a line
 * feed is dropped, Ctrl-Z ends the text, and a byte-order mark at the very start is skipped. Each
 * table row is written to a real file and read back whole. The last test puts an already open
 * stream through the same filter.
 */
#include "code/textfile.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "tests/testutil.h"

namespace {

std::string ReadThrough(const std::string& path) {
  TextFile file(path.c_str());
  EXPECT_TRUE(file) << "cannot open " << path;
  // Stream buffer iterators deliver every character, including the white space that formatted
  // extraction would skip.
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(TextFileTest, DropsOnlyTheCarriageReturnBeforeALineFeedEndsAtCtrlZAndSkipsALeadingMark) {
  // 65536 characters. Without its first one the text has 65535, so the carriage return that
  // follows is byte 65536 and the line feed opens the next block.
  const std::string kBlock(1 << 16, 'x');
  const struct {
    const char* name;
    std::string bytes;
    std::string text;
  } kCases[] = {
      {"CR LF", "2\r\nMain Street\r\n", "2\nMain Street\n"},
      {"lone CR kept", "a\rb\n", "a\rb\n"},
      {"CR at the end kept", "a\r", "a\r"},
      {"CR CR LF", "a\r\r\n", "a\r\n"},
      {"Ctrl-Z ends the file",
       std::string("a\n\x1a"
                   "b\n"),
       "a\n"},
      {"CR before Ctrl-Z kept", std::string("a\r\x1a"), "a\r"},
      {"empty", "", ""},
      // The carriage return is the last byte of one read block, the line feed the first
      // of the next.
      {"CR LF across blocks", kBlock.substr(1) + "\r\nz", kBlock.substr(1) + "\nz"},
      {"CR across blocks kept", kBlock.substr(1) + "\rz", kBlock.substr(1) + "\rz"},
      {"byte-order mark skipped",
       "\xEF\xBB\xBF"
       "2\r\n",
       "2\n"},
      {"byte-order mark alone", "\xEF\xBB\xBF", ""},
      {"only the first mark skipped",
       "\xEF\xBB\xBF\xEF\xBB\xBF"
       "a",
       "\xEF\xBB\xBF"
       "a"},
      {"mark on a later line kept",
       "a\n\xEF\xBB\xBF"
       "b",
       "a\n\xEF\xBB\xBF"
       "b"},
      {"part of a mark kept",
       "\xEF\xBB"
       "a",
       "\xEF\xBB"
       "a"},
      {"mark before Ctrl-Z",
       "\xEF\xBB\xBF\x1a"
       "a",
       ""},
      {"mark across blocks kept", kBlock.substr(1) + "\xEF\xBB\xBF",
       kBlock.substr(1) + "\xEF\xBB\xBF"},
  };
  TempDir folder;
  for (const auto& row : kCases) {
    // Every row reuses the same file name; the previous reader is already closed and the new write
    // replaces the old content.
    EXPECT_EQ(row.text, ReadThrough(folder.Write("file", row.bytes))) << row.name;
  }
}

TEST(TextFileTest, MissingFileAndDirectoryDoNotOpen) {
  TempDir folder;
  EXPECT_FALSE(TextFile(folder.Path("absent").c_str()));
  // An empty name gives the path of the folder itself. On Linux, fopen can open a directory for
  // reading and only the reads fail, so this case is separate from a missing file.
  EXPECT_FALSE(TextFile(folder.Path("").c_str()));
}

}  // namespace

namespace {

// A stream the caller opened is read and filtered as a named file is, and closed with the
// buffer; a null one does not open.
TEST(TextFileTest, AdoptedStreamReadsAsANamedFile) {
  TempDir folder;
  const std::string path = folder.Write("file",
                                        "\xEF\xBB\xBF"
                                        "a\r\nb\x1a"
                                        "c");
  TextFileBuffer buffer;
  ASSERT_TRUE(buffer.Adopt(std::fopen(path.c_str(), "rb")));
  std::istream in(&buffer);
  // The mark and the carriage return disappear, and Ctrl-Z hides the "c", which leaves a, line
  // feed, b.
  EXPECT_EQ("a\nb", std::string(std::istreambuf_iterator<char>(in), {}));
  EXPECT_FALSE(buffer.Adopt(nullptr));
}

}  // namespace
