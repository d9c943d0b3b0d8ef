#ifndef JUNCTRA_TOOLS_LIB_CLI_EXIT_STATUS_H
#define JUNCTRA_TOOLS_LIB_CLI_EXIT_STATUS_H

#include <string>

namespace junctra::tools {

// The exit statuses of every tool, each with one meaning in all of them. When more than
// one applies, a tool ends with the highest below kUsage (a run that failed outweighs a
// warning); a usage error ends a tool before it reads anything, and a lost output ends it
// whatever came before. Each comment starts with the status's name, which README.md and
// every tool's manual page give beside its number (man/tests/exit_statuses.sh holds them
// to it).
enum ExitStatus : int {
  kSuccess = 0,     // done: everything done as asked
  kWarnings = 1,    // warnings only: everything done, with findings that are warnings only
  kBadInput = 2,    // a bad input file: an input cannot be read, or cannot be used as asked
  kRunFailed = 3,   // a run failed: a run of junctra or of its controller failed or was not made
  kUsage = 64,      // usage: the command line is wrong, and nothing was read
  kOutputLost = 74  // output lost: standard output, or a file the tool was to write, refused it
};

// interrupted: ended by `signal`, 128 plus the signal's number, as a shell reports it.
int InterruptedStatus(int signal);

// The name that messages start with: the program's, once its command line is parsed
// (ParseCommandLine sets it).
const std::string& ProgramName();
void SetProgramName(const std::string& name);

// "PROGRAM: TEXT" and a line end on standard error.
void Report(const std::string& text);

// Reports `text` and returns `status`: `return Fail(kBadInput, path + ": ...");`.
int Fail(ExitStatus status, const std::string& text);

// Prints `findings`, lines that name their own file and line ("FILE:LINE: error: TEXT"),
// as they stand, and returns `status`: such a message names its place, not the program.
int FailWithFindings(ExitStatus status, const std::string& findings);

// "PROGRAM: TEXT (see PROGRAM --help)" on standard error; returns kUsage.
int UsageFailure(const std::string& text);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_CLI_EXIT_STATUS_H
