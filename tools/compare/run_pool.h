#ifndef JUNCTRA_TOOLS_COMPARE_RUN_POOL_H
#define JUNCTRA_TOOLS_COMPARE_RUN_POOL_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace junctra::tools {

// Runs junctra many times in parallel, each run on a plan and a scenario held in memory.
//
// Each worker owns one temporary directory (under TMPDIR, else /tmp) into which it copies
// the run's plan as "mainmapl.ixc" and its scenario as "scenario.txt"; junctra starts
// there, straight from an argument vector and never through a shell, with no standard
// input, its standard output and standard error captured through pipes. Nothing is
// written anywhere else, and the directories are gone when RunAll returns.

// What a run needs. Both texts are borrowed and must outlive RunAll.
struct RunInput {
  const std::string* plan = nullptr;
  const std::string* scenario = nullptr;
};

// What a run gave: junctra's exit status (-1 when it did not exit) and everything it
// wrote; or, when it could not be started, why not.
struct RunOutput {
  int status = 0;
  std::string out;
  std::string err;
  std::string failure;  // empty when junctra ran
};

// Called in a worker thread once for each run, with its index in the inputs. Calls for
// different runs may come at the same time, in any order.
using RunFinish = std::function<void(std::size_t index, RunOutput&& output)>;

struct PoolOptions {
  std::string junctra;    // the program to run
  unsigned int jobs = 1;  // runs at the same time, at least 1
  // When set, a line on standard error shows the runs done and left, from one second on.
  bool progress = false;
  std::string program;  // the name the progress line starts with
};

// Makes SIGINT and SIGTERM stop RunAll instead of the process. Call once, before RunAll.
void CatchInterrupts();

// The signal that interrupted the work, 0 while none has.
int Interruption();

// Runs every input. Returns true when all ran; false when a temporary directory could not
// be made (*error says why) or when a signal caught by CatchInterrupts came (Interruption
// tells which): the runs under way are then killed and no more start.
bool RunAll(const PoolOptions& options, const std::vector<RunInput>& inputs,
            const RunFinish& finish, std::string* error);

// Where `name` is found: beside the running program when it is there, else the first
// executable of that name in a directory of PATH; empty when neither.
std::string FindBesideOrOnPath(const std::string& name);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_COMPARE_RUN_POOL_H
