// junctra-check: explains what junctra makes of an intersection configuration and a
// scenario before it runs them. Usage: junctra-check [CONFIGURATION [SCENARIO]], by
// default mainmapl.ixc and scenario.txt in the working directory. Exit status
// (tools/lib/cli/exit_status.h): 0 when both load and nothing looks mistaken, 1 with
// warnings only, 2 when junctra would reject the configuration, 3 when the controller's
// run that tells how junctra ends could not be made, 64, 74.
#include <iostream>

#include "tools/check/configuration_check.h"
#include "tools/lib/cli/command_line.h"

namespace junctra::tools {

int Main(int argc, char** argv) {
  CLI::App app("Explains what junctra makes of an intersection configuration and a scenario.",
               "junctra-check");
  AddVersionFlag(app);
  CheckedFiles files;
  app.add_option("CONFIGURATION", files.configuration,
                 "The intersection configuration (default: mainmapl.ixc)");
  app.add_option("SCENARIO", files.scenario, "The scenario (default: scenario.txt)");
  int status = kSuccess;
  if (!ParseCommandLine(app, argc, argv, &status)) return status;
  files.scenario_named = app.count("SCENARIO") > 0;
  return FinishOutput(CheckFiles(files, std::cout));
}

}  // namespace junctra::tools

int main(int argc, char** argv) { return junctra::tools::Main(argc, argv); }
