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
// FinishOutput and, when standard output is a terminal, shows control bytes as escapes
// (AppendShownAtTerminal); to a file or a pipe every byte goes out as it is.
bool ParseCommandLine(CLI::App& app, int argc, char** argv, int* status);

// Adds --spreadsheet-safe to `app`: when given, `set_guard(true)` is called as the command
// line is parsed. For the tools that write CSV, with SetCsvFormulaGuard
// (tools/lib/text/csv_writer.h): fields a spreadsheet would evaluate get a leading `'`.
void AddSpreadsheetSafeFlag(CLI::App& app, void (*set_guard)(bool));

// Flushes standard output. Returns `status` when everything written reached it, else
// reports the loss on standard error and returns kOutputLost.
int FinishOutput(int status);

// Appends to `shown` the bytes [begin, end) as a terminal is to show them: a control
// byte, which a terminal would act on instead of showing, becomes an escape as
// junctra-check quotes names (\t, \r, \xNN; a C1 control, C2 80 to C2 9F in UTF-8, as
// \xc2\xNN); a line feed, a carriage return right before one, and every other byte stay.
// Returns how many bytes it took: all of them when `final`, else it may leave the last
// byte, which the next one decides.
std::size_t AppendShownAtTerminal(const char* begin, const char* end, bool final,
                                  std::string* shown);

// Writes the `size` bytes at `data` to the descriptor `fd`, over short writes and writes
// that a signal interrupts. Returns 0 when all were written, else the system's error
// number (EIO for a write that wrote nothing and gave no reason).
int WriteAll(int fd, const char* data, std::size_t size);

// The text of errno value `reason` after ": ", or nothing for 0: for "cannot write X: REASON".
std::string Reason(int reason);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_CLI_COMMAND_LINE_H
