// Loaded with LD_PRELOAD into a tool under test: every fork fails, as it does when the
// system has no process to spare. It binds as root too, where a process limit does not.
#include <errno.h>
#include <sys/types.h>

extern "C" pid_t fork() {
  errno = EAGAIN;
  return -1;
}
