/*
 * Runs a piece of code in a child process under limits on time and output, and judges how it
 * ended. Capture forks the child, collects its two output streams through pipes and reaps it,
 * leaving the facts in a RunOutcome. RunGuarded calls it once, and a second time when the order of
 * the two streams matters. JudgeOutcome then reads that record and answers with an empty string
 * for an acceptable run or with a complaint, quoting captured bytes through Escaped.
 */
#include "tests/guarded_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// Standard error is stored up to 65536 bytes; one byte more ends the run.
const std::size_t kMaxError = 64 * 1024;

// Every line junctra may write on standard error. Each but the last means the
// configuration was rejected before anything was drawn.
const char* const kConfigurationMessages[] = {
    "Cannot Open Intersection Configuration File",
    "No Traffic Stream information in Configuration File",
    "No Intersection Phase information in Configuration File",
    "Negative Intersection Phase Time in Configuration File",
};
const char kClockMessage[] = "Phase Times Never Advance the Simulated Clock";

// Compares the whole line, so the caller must strip the line end first.
bool IsConfigurationMessage(const std::string& line) {
  for (const char* message : kConfigurationMessages) {
    if (line == message) return true;
  }
  return false;
}

void ChildSetUp(const std::string& directory, int out_pipe, int err_pipe) {
  // The kernel kills the child if its parent dies, so an aborted test leaves no run behind.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const int null_input = open("/dev/null", O_RDONLY);
  if (null_input < 0 || dup2(null_input, 0) < 0 || dup2(out_pipe, 1) < 0 || dup2(err_pipe, 2) < 0 ||
      chdir(directory.c_str()) != 0) {
    // _exit skips the exit handlers and stdio buffers inherited from the parent.
    _exit(126);
  }
}

// Reads what is there without blocking. Returns false at the end of the pipe. Bytes
// beyond `keep` are counted in `total` but not stored.
bool Drain(int fd, std::string* text, std::size_t keep, std::size_t* total) {
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count > 0) {
      *total += static_cast<std::size_t>(count);
      // With keep 10, 8 bytes stored and 5 read, 2 are appended while total grows by 5 to 13. A
      // total above keep is how the caller learns that output was cut.
      if (text->size() < keep) {
        text->append(buffer, std::min(static_cast<std::size_t>(count), keep - text->size()));
      }
      continue;
    }
    if (count == 0) return false;
    if (errno == EINTR) continue;
    return true;  // EAGAIN: nothing more for now
  }
}

}  // namespace

namespace {

// One run of `body` in a child. With `merged`, standard error goes into the same pipe as
// standard output, so that `out` holds both in the order they were written.
RunOutcome Capture(const std::string& directory, const std::function<void()>& body,
                   const RunLimits& limits, bool merged, pid_t (*fork_process)()) {
  RunOutcome outcome;
  int out_pipe[2];
  int err_pipe[2];
  if (pipe(out_pipe) != 0) {
    outcome.failure = std::string("pipe: ") + std::strerror(errno);
    return outcome;
  }
  if (pipe(err_pipe) != 0) {
    outcome.failure = std::string("pipe: ") + std::strerror(errno);
    close(out_pipe[0]);
    close(out_pipe[1]);
    return outcome;
  }
  // Text still buffered at the fork would exist in both processes and could be written twice.
  std::fflush(nullptr);
  // fork_process must behave like fork: 0 in the child, the pid in the parent, negative with errno
  // set on failure.
  const pid_t child = fork_process();
  if (child < 0) {
    outcome.failure = std::string("fork: ") + std::strerror(errno);
    for (int end : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(end);
    return outcome;
  }
  if (child == 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    ChildSetUp(directory, out_pipe[1], merged ? out_pipe[1] : err_pipe[1]);
    body();
    // Reached only if body returns, which JudgeOutcome reports as exit status 125.
    _exit(125);
  }
  // While the parent held a write end open, read would never return 0 and the loop below would
  // wait until the deadline.
  close(out_pipe[1]);
  close(err_pipe[1]);
  // Drain reads until EAGAIN, so a blocking descriptor would hang it once the pipe is empty.
  fcntl(out_pipe[0], F_SETFL, O_NONBLOCK);
  fcntl(err_pipe[0], F_SETFL, O_NONBLOCK);

  // One deadline covers the whole loop; interrupted or repeated polls do not extend it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.max_seconds);
  std::size_t out_total = 0;
  std::size_t err_total = 0;
  bool out_open = true;
  bool err_open = true;
  while (out_open || err_open) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      outcome.timed_out = true;
      break;
    }
    // poll ignores a descriptor of -1, so a stream that has ended no longer wakes the loop.
    pollfd watched[2] = {{out_open ? out_pipe[0] : -1, POLLIN, 0},
                         {err_open ? err_pipe[0] : -1, POLLIN, 0}};
    if (poll(watched, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    // Any event counts, not just POLLIN: a closed pipe may report only POLLHUP, and Drain must run
    // to see its end.
    if (out_open && watched[0].revents) {
      out_open = Drain(out_pipe[0], &outcome.out, limits.max_output, &out_total);
    }
    if (err_open && watched[1].revents) {
      err_open = Drain(err_pipe[0], &outcome.err, kMaxError, &err_total);
    }
    // Output of exactly max_output bytes is still within the limit.
    if (out_total > limits.max_output) {
      outcome.stopped_long = true;
      break;
    }
    if (err_total > kMaxError) break;
  }
  close(out_pipe[0]);
  close(err_pipe[0]);
  // The child has not been waited for yet, so its pid cannot have been reused. A child killed for
  // too much standard error has no flag of its own and shows up as ended by signal 9.
  if (outcome.timed_out || outcome.stopped_long || err_total > kMaxError) kill(child, SIGKILL);

  int wait_status = 0;
  pid_t waited;
  while ((waited = waitpid(child, &wait_status, 0)) < 0 && errno == EINTR) {
  }
  if (waited != child) {
    outcome.failure = std::string("waitpid: ") + std::strerror(errno);
    return outcome;
  }
  // Here exited stays unset, which is why JudgeOutcome tests these two flags before it.
  if (outcome.timed_out || outcome.stopped_long) return outcome;
  outcome.exited = WIFEXITED(wait_status);
  outcome.status = outcome.exited ? WEXITSTATUS(wait_status) : WTERMSIG(wait_status);
  return outcome;
}

}  // namespace

RunOutcome RunGuarded(const std::string& directory, const std::function<void()>& body,
                      const RunLimits& limits, pid_t (*fork_process)()) {
  RunOutcome outcome = Capture(directory, body, limits, false, fork_process);
  // Two pipes cannot tell which of the two streams was written first. A run is
  // deterministic, so a second run with both in one pipe shows the order: its output is
  // the first run's standard output followed by its standard error unless standard
  // output went on after the error line.
  if (outcome.exited && !outcome.out.empty() && !outcome.err.empty()) {
    const RunOutcome merged = Capture(directory, body, limits, true, fork_process);
    if (!merged.failure.empty()) outcome.failure = merged.failure;
    // With out "a\nb\n" and err "e\n", a merged "a\nb\ne\n" is in order, while "a\ne\nb\n" sets
    // the flag.
    outcome.wrote_after_error = merged.out != outcome.out + outcome.err;
  }
  return outcome;
}

// Strips only the final line end. Two lines "A\nB\n" give "A\nB", which equals no known message,
// so JudgeOutcome rejects them.
std::string ErrorLine(const RunOutcome& outcome) {
  if (!outcome.exited || outcome.status != 3) return "";
  const std::string& err = outcome.err;
  if (err.empty() || err.back() != '\n') return "";
  return err.substr(0, err.size() - 1);
}

std::string JudgeOutcome(const RunOutcome& outcome) {
  if (!outcome.failure.empty()) return "could not be run: " + outcome.failure;
  if (outcome.timed_out) return "did not end within the time limit";
  if (outcome.stopped_long) {
    // A run cut off for its length is acceptable as long as standard error stayed silent.
    if (outcome.err.empty()) return "";
    return "wrote on standard error during a long run: " + Escaped(outcome.err);
  }
  if (!outcome.exited) return "ended by signal " + std::to_string(outcome.status);
  if (outcome.status == 0) {
    if (outcome.err.empty()) return "";
    return "completed but wrote on standard error: " + Escaped(outcome.err);
  }
  if (outcome.status != 3) {
    return "exit status " + std::to_string(outcome.status) +
           ", standard error: " + Escaped(outcome.err);
  }
  const std::string line = ErrorLine(outcome);
  const bool is_configuration = IsConfigurationMessage(line);
  if (!is_configuration && line != kClockMessage) {
    return "exit status 3 without exactly one message line: " + Escaped(outcome.err);
  }
  if (is_configuration && !outcome.out.empty()) {
    return "configuration error after output: " + Escaped(outcome.out);
  }
  if (outcome.wrote_after_error) return "standard output went on after the error line";
  return "";
}

// The limit counts input bytes, and one byte can become four characters, as 0x01 becomes \x01.
// Backslashes are doubled so that a real one cannot be mistaken for an escape.
std::string Escaped(const std::string& bytes, std::size_t limit) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\n') {
      text += "\\n";
    } else if (c == '\\') {
      text += "\\\\";
    } else if (c >= 32 && c < 127) {
      text += static_cast<char>(c);
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02x", c);
      text += code;
    }
  }
  if (bytes.size() > limit) text += "... (" + std::to_string(bytes.size()) + " bytes)";
  return text;
}
