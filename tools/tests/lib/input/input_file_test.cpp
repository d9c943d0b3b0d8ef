// Input files read once, whole, whatever kind of file they are, and an output that would
// overwrite one of them found.
#include "tools/lib/input/input_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

TEST(InputFileTest, ReadsAFileOrAFifoWholeAndRefusesWhatIsNoFile) {
  ScratchDirectory directory;
  directory.Write("plan.ixc", "2\r\nMain\r\n");
  std::string bytes, error;
  ASSERT_TRUE(ReadInputFile(directory.File("plan.ixc"), &bytes, &error)) << error;
  EXPECT_EQ("2\r\nMain\r\n", bytes);

  const std::string fifo = directory.File("fifo");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  std::thread writer([&] { RunShell("printf 'a\\nb' >" + ShellWord(fifo)); });
  ASSERT_TRUE(ReadInputFile(fifo, &bytes, &error)) << error;
  writer.join();
  EXPECT_EQ("a\nb", bytes);

  EXPECT_FALSE(ReadInputFile(directory.File("missing"), &bytes, &error));
  EXPECT_NE(std::string::npos, error.find("No such file or directory")) << error;
  EXPECT_FALSE(ReadInputFile(directory.Path().string(), &bytes, &error));
  EXPECT_FALSE(error.empty());
  // A line longer than any of junctra's files holds ends the reading at once.
  directory.Write("long", std::string(kLongestInputLine + 1, 'x'));
  EXPECT_FALSE(ReadInputFile(directory.File("long"), &bytes, &error));
  EXPECT_FALSE(error.empty());
}

TEST(InputFileTest, StopsWhenAskedBetweenBlocks) {
  ScratchDirectory directory;
  directory.Write("plan.ixc", "2\nMain\nSide\n");
  std::string bytes, error = "unset";
  EXPECT_FALSE(ReadInputFile(directory.File("plan.ixc"), &bytes, &error, [] { return true; }));
  EXPECT_EQ("", error);
}

TEST(InputFileTest, TextIsWhatJunctrasReadersSee) {
  const struct {
    const char* bytes;
    const char* text;
  } kCases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"\xef\xbb\xbf"
       "a\n",
       "a\n"},  // the byte-order mark at the start only
      {"a\xef\xbb\xbf\n", "a\xef\xbb\xbf\n"},
      {"a\nb\x1a"
       "c\n",
       "a\nb"},              // up to Ctrl-Z
      {"a\rb\r", "a\rb\r"},  // a carriage return alone stays
  };
  for (const auto& test : kCases) EXPECT_EQ(test.text, TextOfBytes(test.bytes)) << test.bytes;
  EXPECT_EQ("", TextOfBytes(""));
  EXPECT_EQ(std::string("a\0b", 3), TextOfBytes(std::string("a\0b", 3)));
  // Past the first block the bytes read as at the start: a pair across a block's end, a
  // carriage return that ends the file, Ctrl-Z late in the file.
  const std::string block(65535, 'a');
  EXPECT_EQ(block + "\nb", TextOfBytes(block + "\r\nb"));
  EXPECT_EQ(block + "a\r", TextOfBytes(block + "a\r"));
  EXPECT_EQ(block + block + "\n", TextOfBytes(block + block + "\r\n\x1a\r\n"));
}

TEST(InputFileTest, FindsAnOutputThatIsOneOfTheInputs) {
  ScratchDirectory directory;
  directory.Write("plan.ixc", "1\nMain\n");
  directory.Write("other.ixc", "1\nMain\n");
  const std::string plan = directory.File("plan.ixc");
  const std::string link = directory.File("link.svg");
  std::filesystem::create_symlink(plan, link);
  const std::vector<std::string> inputs = {directory.File("other.ixc"), plan};
  const std::string* same = InputWrittenAsOutput(link, inputs);
  ASSERT_NE(nullptr, same);
  EXPECT_EQ(plan, *same);
  EXPECT_EQ(nullptr, InputWrittenAsOutput(directory.File("new.svg"), inputs));
  EXPECT_TRUE(IsDirectory(directory.Path().string()));
  EXPECT_FALSE(IsDirectory(plan));
  EXPECT_TRUE(Exists(plan));
  EXPECT_FALSE(Exists(std::string(5000, 'x')));  // a name too long: no exception
}

}  // namespace
}  // namespace junctra::tools
