// junctra_in_turn: junctra started COUNT times, one run after another, on the same files:
// the least that COUNT runs of junctra cost, against which junctra-compare's runs on one
// job are measured.
//
//   junctra_in_turn JUNCTRA DIR COUNT [file|null]
//
// Each run starts in DIR (which holds mainmapl.ixc and scenario.txt) by posix_spawn, as
// junctra-compare's workers start theirs: standard input from /dev/null, standard error
// through a pipe that this program reads to its end, and standard output to the file
// DIR/output ("file", the default), opened once and rewound before each run, never
// truncated, as the workers do; or to /dev/null ("null"). The next run starts when the
// last one has been waited for. Exit status 0 when every run exited with 0, else 1.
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
bool RunOnce(const char* junctra, const std::string& directory, int output) {
  int err[2];
  if (lseek(output, 0, SEEK_SET) != 0 || pipe2(err, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output, 1);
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
  const std::string sink = argc == 5 ? argv[4] : "file";
  if ((argc != 4 && argc != 5) || (sink != "file" && sink != "null")) {
    std::fprintf(stderr, "usage: junctra_in_turn JUNCTRA DIR COUNT [file|null]\n");
    return 64;
  }
  const std::string directory = argv[2];
  const std::string path = sink == "null" ? "/dev/null" : directory + "/output";
  const int output = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (output < 0) {
    std::perror(path.c_str());
    return 1;
  }
  const long count = std::atol(argv[3]);
  bool all_ran = true;
  for (long run = 0; run < count; ++run) all_ran = RunOnce(argv[1], directory, output) && all_ran;
  close(output);
  return all_ran ? 0 : 1;
}
