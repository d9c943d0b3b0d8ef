/*
 * Holds the one program name of the process and puts it before messages on standard error; until
 * SetProgramName runs, they start with junctra-tool.
 */
#include "tools/lib/cli/exit_status.h"

#include <iostream>

namespace junctra::tools {

namespace {

// Never destroyed, so that a message written during the program's teardown still has it.
std::string& TheProgramName() {
  static std::string* name = new std::string("junctra-tool");
  return *name;
}

}  // namespace

// SIGINT, signal 2, gives 130.
int InterruptedStatus(int signal) { return 128 + signal; }

// The reference is to the shared string itself, so a later SetProgramName shows through it.
const std::string& ProgramName() { return TheProgramName(); }

void SetProgramName(const std::string& name) { TheProgramName() = name; }

void Report(const std::string& text) { std::cerr << ProgramName() << ": " << text << '\n'; }

int Fail(ExitStatus status, const std::string& text) {
  Report(text);
  return status;
}

int FailWithFindings(ExitStatus status, const std::string& findings) {
  std::cerr << findings << '\n';
  return status;
}

int UsageFailure(const std::string& text) {
  std::cerr << ProgramName() << ": " << text << " (see " << ProgramName() << " --help)\n";
  return kUsage;
}

}  // namespace junctra::tools
