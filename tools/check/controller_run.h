#ifndef JUNCTRA_TOOLS_CHECK_CONTROLLER_RUN_H
#define JUNCTRA_TOOLS_CHECK_CONTROLLER_RUN_H

#include <sys/types.h>
#include <unistd.h>

#include <string>

namespace junctra::tools {

// How junctra's own controller ends a run of a pair of files.
struct RunVerdict {
  bool ran = false;                // the run was made and its end reported back
  bool stuck = false;              // it ended with "Phase Times Never Advance the Simulated Clock"
  long long time = 0;              // the simulated second at which it ended
  unsigned long long pending = 0;  // the scenario's events not replayed by then
  std::string phase;               // the name of the phase drawn last
  std::string failure;             // when it did not run: why, as "fork: REASON" and the like
};

// The call that makes the child process: fork, but for a test that must see it fail.
using ForkFunction = pid_t (*)();

// Runs junctra's controller on a configuration and a scenario given by their bytes, as
// they stand in the files (CapturedFile keeps them), drawing nothing, and reports how the
// run ends. The run is made in a child process of this one: the controller's state is
// process-wide (its clock, and the event manager that reads the scenario once), so each
// call starts afresh and the caller's state is untouched, also when the controller fails
// an assertion. The child hands the bytes to the controller through anonymous temporary
// files, so the run never opens the caller's paths again. The configuration must be one
// that junctra loads. The run costs what junctra's own run costs, less its output.
RunVerdict RunController(const std::string& configuration, const std::string& scenario,
                         ForkFunction fork_process = fork);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_CHECK_CONTROLLER_RUN_H
