// junctra_in_turn: junctra started COUNT times, one run after another, on the same files:
// the least that COUNT runs of junctra cost, against which junctra-compare's runs on one
// job are measured.
//
//   junctra_in_turn JUNCTRA DIR COUNT
//
// Each run starts in DIR (which holds mainmapl.ixc and scenario.txt) by posix_spawn, as
// junctra-compare's workers start theirs: standard input from /dev/null, standard output
// to the file DIR/output (created or emptied, a regular file, which junctra writes in
// blocks), standard error through a pipe that this program reads to its end. The next run
// starts when the last one has been waited for. Exit status 0 when every run exited with
// 0, else 1.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Runs junctra once; true when it exited with 0.
bool RunOnce(const char* junctra, const std::string& directory) {
  int err[2];
  if (pipe2(err, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "output", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  char* const argv[] = {const_cast<char*>(junctra), nullptr};
  pid_t child = -1;
  const int failed = posix_spawn(&child, junctra, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(err[1]);
  if (failed != 0) {
    close(err[0]);
    return false;
  }
  char block[4096];
  while (true) {
    const ssize_t got = read(err[0], block, sizeof block);
    if (got > 0 || (got < 0 && errno == EINTR)) continue;
    break;
  }
  close(err[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: junctra_in_turn JUNCTRA DIR COUNT\n");
    return 64;
  }
  const long count = std::atol(argv[3]);
  bool all_ran = true;
  for (long run = 0; run < count; ++run) all_ran = RunOnce(argv[1], argv[2]) && all_ran;
  return all_ran ? 0 : 1;
}
