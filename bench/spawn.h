#ifndef JUNCTRA_BENCH_SPAWN_H
#define JUNCTRA_BENCH_SPAWN_H

#include <string>
#include <vector>

// One timed run of another program, as every bench program measures it: forked from a
// process that stays small, so that the child's peak memory, which the kernel counts from
// the fork, is the program's own.
struct Run {
  double seconds = 0;  // wall time from before the fork to the child's end
  long peak_kib = 0;   // the child's peak resident memory
  int status = -1;     // exit status, or -1 when the program did not exit normally
};

// Runs `program` with `arguments` in the folder `dir`, standard input from the file `in`,
// standard output to the file `out` (created or emptied) and standard error to the file
// `errors`, or to this process's own when `errors` is empty. Relative paths are taken
// from `dir`. A child that cannot set this up exits with 126, one that cannot start the
// program with 127.
Run Spawn(const std::string& program, const std::vector<std::string>& arguments,
          const std::string& dir, const std::string& in, const std::string& out,
          const std::string& errors = "");

#endif  // JUNCTRA_BENCH_SPAWN_H
