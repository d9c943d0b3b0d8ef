#ifndef JUNCTRA_TOOLS_LIB_CLI_COMMAND_LINE_H
#define JUNCTRA_TOOLS_LIB_CLI_COMMAND_LINE_H

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <string>

#include "tools/lib/cli/exit_status.h"

namespace junctra::tools {

// The command line and the exit of every companion tool, so that all of them read
// `--opt VALUE` and `--opt=VALUE` alike, lay out `--help` alike and end alike
// (tools/lib/cli/exit_status.h has the statuses):
//   --help       the usage on standard output, status 0
//   --version    "PROGRAM VERSION" on standard output, status 0
//   usage error  "PROGRAM: WHAT (see PROGRAM --help)" on standard error, status 64
//   output lost  "PROGRAM: cannot write standard output: REASON", status 74

// Adds --version to `app`, whose name is the program's.
void AddVersionFlag(CLI::App& app);

// Parses the command line into `app` and makes the app's name the one messages start
// with. True when the program goes on; false when it is to end with *status, after what
// --help, --version or a usage error called for was printed. Standard output goes through
// a buffer of the tools' own from here on, which keeps the reason of a failed write for
// FinishOutput.
bool ParseCommandLine(CLI::App& app, int argc, char** argv, int* status);

// Flushes standard output. Returns `status` when everything written reached it, else
// reports the loss on standard error and returns kOutputLost.
int FinishOutput(int status);

// The text of errno value `reason` after ": ", or nothing for 0: for "cannot write X: REASON".
std::string Reason(int reason);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_CLI_COMMAND_LINE_H
