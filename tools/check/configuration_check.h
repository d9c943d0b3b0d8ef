#ifndef JUNCTRA_TOOLS_CHECK_CONFIGURATION_CHECK_H
#define JUNCTRA_TOOLS_CHECK_CONFIGURATION_CHECK_H

#include <iosfwd>
#include <string>

namespace junctra::tools {

// The files junctra-check looks at. A scenario that was not named may be missing, as
// junctra allows; a named one that cannot be opened is worth a warning.
struct CheckedFiles {
  std::string configuration = "mainmapl.ixc";
  std::string scenario = "scenario.txt";
  bool scenario_named = false;
};

// Checks the configuration and the scenario the way junctra reads them, writes every
// finding and then a one-line summary to `out`, and returns the exit status: 0 when
// junctra loads the files and nothing looks mistaken, 1 with warnings only, 2 when junctra
// would reject the configuration or stop because its phases no longer move the clock.
// When a phase's minimum green time is 0 and the scenario holds records, junctra's
// controller is run on the files in a child process to tell (tools/ixrun.h).
int CheckFiles(const CheckedFiles& files, std::ostream& out);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_CHECK_CONFIGURATION_CHECK_H
