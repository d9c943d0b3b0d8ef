/*
 * Forks a child that redirects its descriptors and becomes the program, while the parent blocks
 * until it ends and fills a Run from the clock and the kernel's usage record.
 */
#include "bench/spawn.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

Run Spawn(const std::string& program, const std::vector<std::string>& arguments,
          const std::string& dir, const std::string& in, const std::string& out,
          const std::string& errors) {
  // Built before the fork: the child only rewires its descriptors and starts the program.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // Must precede the opens and execv, which resolve relative paths from here; _exit skips
    // flushing stdio buffers copied from the parent.
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int input = open(in.c_str(), O_RDONLY);
    const int output = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Without O_CREAT, a named errors file must already exist, as /dev/null does.
    const int error_output = errors.empty() ? 2 : open(errors.c_str(), O_WRONLY);
    if (input < 0 || output < 0 || error_output < 0) _exit(126);
    dup2(input, 0);
    dup2(output, 1);
    dup2(error_output, 2);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  Run run;
  if (pid < 0) return run;
  int status = 0;
  rusage usage{};
  // wait4 gives this child's usage alone, so an earlier, larger run cannot raise the peak.
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peak_kib = usage.ru_maxrss;
  // A child killed by a signal keeps status -1, though its time and peak are set.
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}
