// A file read once, as junctra reads it, keeping the bytes it read.
#include "tools/lib/input/captured_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <istream>
#include <iterator>
#include <string>
#include <thread>

#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

// Reads to the end of the text buffer by stream buffer iterators, which skip no blanks or line
// ends, so the result holds each character the filter let through.
std::string ReadText(CapturedFile* file) {
  std::istream in(file->Text());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Larger than a block of the text buffer, with what the text filter drops.
std::string Bytes() {
  std::string bytes =
      "\xEF\xBB\xBF"
      "1\r\nA\r\n";
  while (bytes.size() < 200000) bytes += "5 A\r\n";
  return bytes;
}

// Works out the expected text apart from the filter: it starts at index 3 on the assumption that
// the input opens with the three-byte mark, then drops each carriage return, so "1\r\nA\r\n" after
// the mark becomes "1\nA\n".
std::string Filtered(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 3; i < bytes.size(); ++i) {
    if (bytes[i] != '\r') text += bytes[i];
  }
  return text;
}

TEST(CapturedFileTest, KeepsTheBytesOfAFileAndOfAPipeAsTheyStand) {
  ScratchDirectory directory;
  directory.Write("file", Bytes());
  int pipe_ends[2];
  ASSERT_EQ(0, pipe(pipe_ends));
  // The bytes are more than a pipe usually holds, so a write from the test's own thread would
  // block before anything read them.
  std::thread writer([&] {
    const std::string bytes = Bytes();
    for (std::size_t at = 0; at < bytes.size();) {
      // A pipe may take only part of what is offered, hence the loop from the new offset.
      const ssize_t count = write(pipe_ends[1], bytes.data() + at, bytes.size() - at);
      if (count <= 0) break;
      at += static_cast<std::size_t>(count);
    }
    // The reader meets the end of the file only once the write end is closed; without this it
    // would wait for more.
    close(pipe_ends[1]);
  });
  const std::string paths[] = {directory.File("file"), "/dev/fd/" + std::to_string(pipe_ends[0])};
  for (const std::string& path : paths) {
    CapturedFile file;
    ASSERT_TRUE(file.Open(path, true)) << path;
    // A pipe gives its bytes only once, so the check of the kept bytes below relies on what this
    // read captured.
    EXPECT_EQ(Filtered(Bytes()), ReadText(&file)) << path;
    EXPECT_EQ(Bytes(), file.Bytes()) << path;
  }
  writer.join();
  close(pipe_ends[0]);
}

TEST(CapturedFileTest, KeepsNothingUnlessAskedAndOpensNoDirectory) {
  ScratchDirectory directory;
  directory.Write("file", "1\nA\n");
  CapturedFile file;
  ASSERT_TRUE(file.Open(directory.File("file"), false));
  EXPECT_EQ("1\nA\n", ReadText(&file));
  EXPECT_EQ("", file.Bytes());
  EXPECT_FALSE(file.Open(directory.Path().string(), true));
  EXPECT_FALSE(file.Open(directory.File("absent"), true));
  // Reopened on a file, it reads and keeps that one alone.
  ASSERT_TRUE(file.Open(directory.File("file"), true));
  EXPECT_EQ("1\nA\n", ReadText(&file));
  EXPECT_EQ("1\nA\n", file.Bytes());
}

}  // namespace
}  // namespace junctra::tools
