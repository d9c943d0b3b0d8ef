// junctra-check: explains what junctra makes of an intersection configuration and a
// scenario before it runs them. Usage: junctra-check [CONFIGURATION [SCENARIO]], by
// default mainmapl.ixc and scenario.txt in the working directory. Exit status 0 when
// both load and nothing looks mistaken, 1 with warnings only, 2 when junctra would
// reject the configuration, 64 for a usage error.
#include <cstring>
#include <iostream>

#include "tools/ixcheck.h"

int main(int argc, char** argv) {
  const char* kUsage = "usage: junctra-check [CONFIGURATION [SCENARIO]]\n";
  CheckedFiles files;
  int position = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << kUsage;
      return 0;
    }
    if (argv[i][0] == '-' && argv[i][1] != 0) {
      std::cerr << "junctra-check: unknown option " << argv[i] << '\n' << kUsage;
      return 64;
    }
    if (position == 0) {
      files.configuration = argv[i];
    } else if (position == 1) {
      files.scenario = argv[i];
      files.scenario_named = true;
    } else {
      std::cerr << kUsage;
      return 64;
    }
    ++position;
  }
  return CheckFiles(files, std::cout);
}
