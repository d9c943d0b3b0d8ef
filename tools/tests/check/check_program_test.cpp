// junctra-check as a user runs it: its default files, and its usage errors.
#include <gtest/gtest.h>

#include <string>

#include "tools/tests/support/example.h"
#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

// Runs the checker binary through a shell from inside a scratch directory, because it is given no
// file names and must find its two default files there. RunExample comes first so that those files
// exist. The summary then names them without a path.
TEST(CheckProgramTest, ReadsTheWorkingDirectorysFilesByDefault) {
  ScratchDirectory directory;
  RunExample(directory);
  const std::string in_directory = "cd " + ShellWord(directory.Path().string()) + " && ";
  EXPECT_EQ(0, RunShell(in_directory + ShellWord(JUNCTRA_CHECK_BINARY) + " >check.out"));
  EXPECT_EQ(
      "0 errors, 0 warnings: junctra loads mainmapl.ixc and replays 1 detection from "
      "scenario.txt\n",
      directory.Read("check.out"));
  // Both refused command lines must end with status 64.
  EXPECT_EQ(64, RunShell(in_directory + ShellWord(JUNCTRA_CHECK_BINARY) +
                         " a b c >check.out 2>check.err"));
  EXPECT_EQ(64, RunShell(in_directory + ShellWord(JUNCTRA_CHECK_BINARY) +
                         " --strict >check.out 2>check.err"));
}

}  // namespace
}  // namespace junctra::tools
