// Every tool says its version, the project's, and its usage, the way junctra does; what
// reaches a terminal shows control bytes as escapes.
#include "tools/lib/cli/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "tools/tests/support/scratch.h"
#include "tools/tests/support/tools.h"

namespace junctra::tools {
namespace {

TEST(ToolVersionTest, EveryToolPrintsItsVersionAndUsage) {
  ScratchDirectory directory;
  const std::string in_directory = "cd " + ShellWord(directory.Path().string()) + " && ";
  for (const Tool& tool : kTools) {
    EXPECT_EQ(0, RunShell(in_directory + ShellWord(tool.binary) +
                          " --version >version.out 2>version.err </dev/null"))
        << tool.name;
    EXPECT_EQ(std::string(tool.name) + " " JUNCTRA_VERSION "\n", directory.Read("version.out"));
    EXPECT_EQ("", directory.Read("version.err")) << tool.name;

    EXPECT_EQ(0, RunShell(in_directory + ShellWord(tool.binary) +
                          " --help >help.out 2>help.err </dev/null"))
        << tool.name;
    EXPECT_NE(std::string::npos,
              directory.Read("help.out").find(std::string("Usage: ") + tool.name + " "))
        << tool.name;
  }
}

// The tools that write CSV guard formulas only when asked: a stream named "=1+2" goes
// out as it is, or as '=1+2 with --spreadsheet-safe.
TEST(SpreadsheetSafeTest, TheToolsThatWriteCsvGuardFormulasWhenAsked) {
  ScratchDirectory directory;
  directory.Write("mainmapl.ixc", "1\n=1+2\n1\nGo\n5 5\ngreen\n");
  directory.Write("scenario.txt", "3 =1+2\n");
  const std::string in_directory = "cd " + ShellWord(directory.Path().string()) + " && ";
  ASSERT_EQ(0, RunShell(in_directory + ShellWord(JUNCTRA_BINARY) + " >run.out"));
  const std::string commands[] = {
      ShellWord(JUNCTRA_REPORT_BINARY) + " --format csv <run.out",
      ShellWord(JUNCTRA_COMPARE_BINARY) + " --format csv --scenario scenario.txt mainmapl.ixc",
  };
  for (const std::string& command : commands) {
    ASSERT_EQ(0, RunShell(in_directory + command + " >plain.csv"));
    ASSERT_EQ(0, RunShell(in_directory + command + " --spreadsheet-safe >safe.csv"));
    const std::string plain = directory.Read("plain.csv");
    const std::string safe = directory.Read("safe.csv");
    EXPECT_NE(std::string::npos, plain.find("=1+2")) << plain;
    EXPECT_EQ(std::string::npos, plain.find("'=1+2")) << plain;
    EXPECT_NE(std::string::npos, safe.find("'=1+2")) << safe;
  }
}

TEST(TerminalOutputTest, ControlBytesShowAsEscapesAndLineEndsStay) {
  struct Case {
    std::string bytes;
    std::string shown;
  };
  const Case cases[] = {
      {"Main Street\n", "Main Street\n"},
      {"a,b\r\n", "a,b\r\n"},
      {"Main\rStreet", "Main\\rStreet"},
      {"\tA", "\\tA"},
      {"Main\x1b[2JStreet", "Main\\x1b[2JStreet"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x7f", "\\x7f"},
      // A C1 control in UTF-8, and a character that shares its lead byte.
      {"\xc2\x9b"
       "31m",
       "\\xc2\\x9b"
       "31m"},
      {"\xc2\xa9 2026", "\xc2\xa9 2026"},
      {"Stra\xc3\x9f"
       "e",
       "Stra\xc3\x9f"
       "e"},
  };
  for (const Case& test : cases) {
    std::string shown;
    const std::size_t taken = AppendShownAtTerminal(
        test.bytes.data(), test.bytes.data() + test.bytes.size(), true, &shown);
    EXPECT_EQ(test.bytes.size(), taken) << test.bytes;
    EXPECT_EQ(test.shown, shown) << test.bytes;
  }
}

// A byte that its successor decides waits for it, unless the output ends there.
TEST(TerminalOutputTest, AByteTheNextDecidesWaitsForIt) {
  for (const std::string last : {"\r", "\xc2"}) {
    const std::string bytes = "ab" + last;
    std::string shown;
    EXPECT_EQ(2u, AppendShownAtTerminal(bytes.data(), bytes.data() + bytes.size(), false, &shown));
    EXPECT_EQ("ab", shown);
  }
}

// A stream name with an escape sequence reaches a terminal as text, and a file as it is.
TEST(TerminalOutputTest, ATerminalGetsEscapesAndAFileTheBytes) {
  if (RunShell("command -v script >/dev/null") != 0) GTEST_SKIP() << "no script(1)";
  ScratchDirectory directory;
  directory.Write("mainmapl.ixc", "1\nMain\x1b[2JStreet\n1\nGo\n5 5\ngreen\n");
  directory.Write("scenario.txt", "");
  const std::string in_directory = "cd " + ShellWord(directory.Path().string()) + " && ";
  ASSERT_EQ(0, RunShell(in_directory + ShellWord(JUNCTRA_BINARY) + " >run.out"));
  const std::string report = ShellWord(JUNCTRA_REPORT_BINARY) + " <run.out";
  ASSERT_EQ(0, RunShell(in_directory + report + " >file.out"));
  ASSERT_EQ(0, RunShell(in_directory + "script -qec " + ShellWord(report) +
                        " /dev/null >tty.out </dev/null"));
  EXPECT_NE(std::string::npos, directory.Read("file.out").find("Main\x1b[2JStreet"));
  const std::string tty = directory.Read("tty.out");
  EXPECT_NE(std::string::npos, tty.find("Main\\x1b[2JStreet")) << tty;
  EXPECT_EQ(std::string::npos, tty.find('\x1b')) << tty;
}

// Every byte reaches the descriptor, however the system splits the writes; a write the
// system refuses gives its reason.
TEST(WriteAllTest, WritesEveryByteOrGivesTheSystemsReason) {
  int ends[2];
  ASSERT_EQ(0, ::pipe(ends));
  const std::string bytes(1 << 20, 'x');
  std::string read;
  std::thread reader([&] {
    char block[4096];
    for (ssize_t got; (got = ::read(ends[0], block, sizeof block)) > 0;) read.append(block, got);
  });
  EXPECT_EQ(0, WriteAll(ends[1], bytes.data(), bytes.size()));
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  EXPECT_EQ(bytes, read);
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  EXPECT_EQ(ENOSPC, WriteAll(full, bytes.data(), bytes.size()));
  ::close(full);
  EXPECT_EQ(EBADF, WriteAll(-1, "x", 1));
  EXPECT_EQ(0, WriteAll(-1, "", 0)) << "nothing to write";
}

}  // namespace
}  // namespace junctra::tools
