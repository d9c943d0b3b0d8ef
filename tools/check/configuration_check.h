#ifndef JUNCTRA_TOOLS_CHECK_CONFIGURATION_CHECK_H
#define JUNCTRA_TOOLS_CHECK_CONFIGURATION_CHECK_H

#include <iosfwd>
#include <string>

#include "tools/check/controller_run.h"

namespace junctra::tools {

// The files junctra-check looks at. A scenario that was not named may be missing, as
// junctra allows; a named one that cannot be opened is worth a warning.
struct CheckedFiles {
  std::string configuration = "mainmapl.ixc";
  std::string scenario = "scenario.txt";
  bool scenario_named = false;
  ForkFunction fork_process = fork;  // how the controller's run is started
};

// Checks the configuration and the scenario the way junctra reads them, each file opened
// and read once (a pipe or a FIFO will do), writes every finding and then a one-line
// summary to `out`, and returns the exit status (tools/lib/cli/exit_status.h): kSuccess
// when junctra loads the files and nothing looks mistaken, kWarnings with warnings only,
// kBadInput when junctra would reject the configuration or stop because its phases no
// longer move the clock. When a phase's minimum green time is 0 and the scenario holds
// records, junctra's controller is run on the files' bytes in a child process to tell
// (controller_run.h); when that run cannot be made, no verdict is reached: the finding
// is an error, the summary says so, and the status is kRunFailed.
int CheckFiles(const CheckedFiles& files, std::ostream& out);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_CHECK_CONFIGURATION_CHECK_H
