#ifndef JUNCTRA_GUARDED_RUN_H
#define JUNCTRA_GUARDED_RUN_H

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <string>

// Runs one junctra run in a child process, watches it from outside and judges the result
// by the rule every input must meet: the run completes with exit status 0 and writes
// nothing on standard error, or it ends with status 3 after exactly one line on standard
// error that is one of junctra's messages, and writes nothing on standard output after
// that line (nothing at all for a configuration message). A crash, a sanitizer report, a
// leak report, an assertion, another status or a run that does not end is a fault.
//
// A legitimate run can be very long (an event at second 2000000000 and one-second phases
// make a billion cycles, each of which draws lines). Such a run is stopped once it has
// written `max_output` bytes and counts as a completed run, provided nothing was written
// on standard error before. A run that neither ends nor reaches that much output within
// `max_seconds` is a hang.
//
// Used by the bad-input suite on the real binary and by the whole-run fuzz target.

struct RunLimits {
  std::size_t max_output;
  int max_seconds;
};

struct RunOutcome {
  std::string failure;             // why the child could not be run or waited for ("fork: REASON")
  bool exited = false;             // ended through exit: `status` is its exit status
  int status = 0;                  // exit status, or the signal that ended it
  bool stopped_long = false;       // stopped after max_output bytes of standard output
  bool timed_out = false;          // stopped after max_seconds
  std::string out;                 // standard output, at most max_output bytes
  std::string err;                 // standard error, at most 64 KiB
  bool wrote_after_error = false;  // standard output went on after standard error
};

// Forks with `fork_process` (fork, but for a test that must see it fail). The child gets
// /dev/null as standard input and pipes as standard output and error, moves to
// `directory` and calls `body`, which must end the process (exec or _exit); the child
// dies with the caller. Returns once the child is gone. A run that wrote on both streams
// runs a second time to learn their order, so `body` must do the same thing every time.
RunOutcome RunGuarded(const std::string& directory, const std::function<void()>& body,
                      const RunLimits& limits, pid_t (*fork_process)() = fork);

// Empty when the outcome meets the rule above; otherwise what is wrong with it. A run
// that could not be started is a fault too: nothing was judged.
std::string JudgeOutcome(const RunOutcome& outcome);

// The message of an outcome that ended with status 3, without its line end; empty
// otherwise.
std::string ErrorLine(const RunOutcome& outcome);

// Bytes as C-escaped text, cut after `limit` bytes: for failure messages.
std::string Escaped(const std::string& bytes, std::size_t limit = 400);

#endif  // JUNCTRA_GUARDED_RUN_H
