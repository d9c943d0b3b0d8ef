// junctra's command line, on the real binary: --help, --version, -C and the usage errors.
// Every case runs in an empty folder, so a -C that is not followed shows as the missing
// configuration.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tests/support/scratch.h"

namespace {

// The table below copies these strings as it is initialised, and initialisation within a file
// follows the order of definition, so they must stay above it.
const std::string kExample = JUNCTRA_EXAMPLE_DIR;
const std::string kExampleRun = ReadFile(JUNCTRA_CASES_DIR "/sample-run/stdout");
const std::string kHelpStart = "Usage: junctra [-C DIR]\n";

struct Case {
  // Also becomes the last part of the test's name, so it must be unique in the table and made of
  // letters and digits.
  const char* name;
  std::vector<std::string> arguments;
  std::string out;  // standard output; for --help, how it starts
  std::string err;
  int status;
};

// Status 3 with the configuration message shows that the arguments were accepted and the run began
// in the empty folder; the rows with 64 stop at the command line, with nothing on standard output.
const Case kCases[] = {
    {"NoArgumentsRunInTheWorkingDirectory",
     {},
     "",
     "Cannot Open Intersection Configuration File\n",
     3},
    {"HelpExitsWithZero", {"--help"}, kHelpStart, "", 0},
    {"HelpGoesBeforeVersionAndDirectory",
     {"-C", "nowhere", "--version", "--help"},
     kHelpStart,
     "",
     0},
    {"VersionIsTheProjectVersion", {"--version"}, "junctra " JUNCTRA_VERSION "\n", "", 0},
    {"DirectoryRunsThereAsIfStartedThere", {"-C", kExample}, kExampleRun, "", 0},
    {"DirectoryAttachedToTheOption", {"-C" + kExample}, kExampleRun, "", 0},
    {"SecondDirectoryIsTakenFromTheFirst",
     {"-C", kExample + "/..", "-C", "main-street"},
     kExampleRun,
     "",
     0},
    {"DirectoryMissingAfterTheOption",
     {"-C"},
     "",
     "junctra: option '-C' needs a directory (see junctra --help)\n",
     64},
    {"DirectoryThatCannotBeEntered",
     {"-C", "nowhere"},
     "",
     "junctra: cannot enter directory 'nowhere': No such file or directory (see junctra "
     "--help)\n",
     64},
    {"UnknownArgument",
     {"--verbose"},
     "",
     "junctra: unknown argument '--verbose' (see junctra --help)\n",
     64},
    {"UnknownArgumentAfterHelp",
     {"--help", "extra"},
     "",
     "junctra: unknown argument 'extra' (see junctra --help)\n",
     64},
    {"LongDirectoryOptionIsUnknown",
     {"--directory=" + kExample},
     "",
     "junctra: unknown argument '--directory=" + kExample + "' (see junctra --help)\n",
     64},
    {"ControlBytesOfAnArgumentAreQuoted",
     {"a\nb\tc"},
     "",
     "junctra: unknown argument 'a\\x0ab\\x09c' (see junctra --help)\n",
     64},
};

// Names the case in ctest's list instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class CommandLineTest : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTest, PrintsAndExitsAsDocumented) {
  const Case& c = GetParam();
  ScratchDirectory directory;
  // The redirections added below belong to the command after &&, so the shell opens "out" and
  // "err" only once cd has succeeded, inside the scratch folder.
  std::string command =
      "cd " + ShellWord(directory.Path().string()) + " && timeout 60 " + ShellWord(JUNCTRA_BINARY);
  // Each argument is quoted on its own: the newline in "a\nb\tc" would otherwise end the shell
  // command, and the tab would split the word.
  for (const std::string& argument : c.arguments) command += " " + ShellWord(argument);
  const int status = RunShell(command + " >out 2>err </dev/null");

  const std::string out = directory.Read("out");
  // Help rows are recognised by their expected text, not by a flag. For them only the start and
  // the mention of the manual page are checked, so the rest of the help can change freely.
  if (c.out == kHelpStart) {
    EXPECT_EQ(kHelpStart, out.substr(0, kHelpStart.size()));
    EXPECT_NE(std::string::npos, out.find("man 5 junctra-files")) << out;
  } else {
    EXPECT_EQ(c.out, out);
  }
  EXPECT_EQ(c.err, directory.Read("err"));
  EXPECT_EQ(c.status, status);
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLineTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
