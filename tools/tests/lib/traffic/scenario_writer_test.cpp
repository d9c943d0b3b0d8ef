/*
 * Checks the text a ScenarioWriter puts on a stream, that it gives up once the stream refuses a
 * block, and what UnreadableStreamName says of a name junctra could not read back. The writer is
 * given a string, which takes everything, and then a FullBuffer with no room. The names need no
 * stream, and an empty answer means that the name is readable.
 */
#include "tools/lib/traffic/scenario_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

namespace junctra::tools {
namespace {

// A stream buffer that takes `room` characters and refuses the rest.
class FullBuffer : public std::streambuf {
 public:
  explicit FullBuffer(std::size_t room) : f_room(room) {}
  std::size_t taken = 0;

 protected:
  std::streamsize xsputn(const char*, std::streamsize count) override {
    // A block is taken whole or refused whole; the short count makes the ostream set its badbit.
    if (taken + static_cast<std::size_t>(count) > f_room) return 0;
    taken += static_cast<std::size_t>(count);
    return count;
  }

 private:
  std::size_t f_room;
};

TEST(ScenarioWriterTest, WritesRecordsAndStopsAtTheFirstRefusedBlock) {
  std::ostringstream text;
  {
    // The writer's scope ends before the text is read: by then both records must have arrived,
    // without a call of Flush.
    ScenarioWriter writer(text);
    EXPECT_TRUE(writer.Write(0, "Main Street"));
    EXPECT_TRUE(writer.Write(2147483647, "Side, \"North\" "));
  }
  EXPECT_EQ(text.str(), "0 Main Street\n2147483647 Side, \"North\" \n");

  FullBuffer full(0);
  std::ostream out(&full);
  ScenarioWriter writer(out);
  // Early records may be accepted while the writer gathers a block; the loop's second bound ends
  // it if no write is refused.
  long long written = 0;
  while (writer.Write(written, "A") && written < 10000000) ++written;
  EXPECT_LT(written, 100000) << "the writer went on past a refused block";
  EXPECT_FALSE(writer.Write(0, "A"));
  EXPECT_FALSE(writer.Flush());
}

TEST(ScenarioWriterTest, TellsWhatJunctraCouldNotReadBack) {
  const struct {
    std::string name;
    std::string problem;
  } kCases[] = {
      {"Main Street", ""},
      {std::string(79, 'n'), ""},
      {"", "empty stream name"},
      {" A", "stream name ' A' starts with a blank, which junctra skips"},
      {"A\nB", "stream name 'A\\x0aB' holds a line end or a NUL byte"},
      {std::string("A\0B", 3), "stream name 'A\\x00B' holds a line end or a NUL byte"},
      {"A\x1a", "stream name 'A\\x1a' holds a Ctrl-Z byte, which ends junctra's reading"},
      {"A\r", "stream name 'A\\r' ends with a carriage return, which junctra drops"},
      {std::string(5000, 'n'), "stream name '" + std::string(100, 'n') +
                                   "'... (4900 more bytes) is longer than the 79 characters "
                                   "junctra reads"},
  };
  for (const auto& c : kCases) EXPECT_EQ(UnreadableStreamName(c.name), c.problem);
}

}  // namespace
}  // namespace junctra::tools
