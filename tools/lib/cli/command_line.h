#ifndef JUNCTRA_TOOLS_LIB_CLI_COMMAND_LINE_H
#define JUNCTRA_TOOLS_LIB_CLI_COMMAND_LINE_H

#include <CLI/CLI.hpp>
#include <iosfwd>

namespace junctra::tools {

// The command line and the exit of every companion tool, so that all of them read
// `--opt VALUE` and `--opt=VALUE` alike, lay out `--help` alike and end alike:
//   --help       the usage on standard output, status 0
//   --version    "PROGRAM VERSION" on standard output, status 0
//   usage error  "PROGRAM: WHAT (see PROGRAM --help)" on standard error, status 64
//   output lost  "PROGRAM: cannot write standard output: REASON", status 74
constexpr int kUsageStatus = 64;
constexpr int kOutputStatus = 74;

// Adds --version to `app`, whose name is the program's.
void AddVersionFlag(CLI::App& app);

// Parses the command line into `app`. Returns -1 when the program goes on, else the exit
// status, after printing what --help, --version or the usage error call for. Standard
// output goes through a buffer of the tools' own from here on, which keeps the reason of a
// failed write for FinishOutput.
int ParseCommandLine(CLI::App& app, int argc, char** argv);

// Flushes standard output. Returns `status` when everything written reached it, else
// reports the loss on standard error and returns kOutputStatus.
int FinishOutput(const CLI::App& app, int status);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_CLI_COMMAND_LINE_H
