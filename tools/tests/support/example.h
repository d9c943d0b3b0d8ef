#ifndef JUNCTRA_TOOLS_TESTS_SUPPORT_EXAMPLE_H
#define JUNCTRA_TOOLS_TESTS_SUPPORT_EXAMPLE_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "tools/tests/support/scratch.h"

// Copies the files `names` of the example intersection (examples/main-street) into
// `directory`.
inline void CopyExampleFiles(const ScratchDirectory& directory,
                             std::initializer_list<const char*> names) {
  for (const char* name : names) {
    directory.Write(name, ReadFile(std::string(JUNCTRA_EXAMPLE_DIR) + "/" + name));
  }
}

// The options that read the example's controller log as README does, and the files they
// name, which CopyExampleLog copies.
inline constexpr char kExampleLogOptions[] =
    "--log controller.csv --detectors detector-config.csv --phases phases.csv --functions "
    "Advance";
inline void CopyExampleLog(const ScratchDirectory& directory) {
  CopyExampleFiles(directory, {"controller.csv", "detector-config.csv", "phases.csv"});
}

// Copies the example's configuration and scenario into `directory` and runs junctra
// there; its output is run.out.
inline void RunExample(const ScratchDirectory& directory) {
  CopyExampleFiles(directory, {"mainmapl.ixc", "scenario.txt"});
  ASSERT_EQ(0, RunShell("cd " + ShellWord(directory.Path().string()) + " && " +
                        ShellWord(JUNCTRA_BINARY) + " >run.out </dev/null"));
}

#endif  // JUNCTRA_TOOLS_TESTS_SUPPORT_EXAMPLE_H
