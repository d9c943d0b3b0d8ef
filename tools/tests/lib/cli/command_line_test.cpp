// Every tool says its version, the project's, and its usage, the way junctra does.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace junctra::tools
