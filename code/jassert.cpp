#include "jassert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dispdevc.h"
#include "emsg.h"

void AssertionFailed(const char* expression, const char* file, int line) {
  // The lines drawn before the check go out before its report. When standard output
  // refuses them, the run had already failed there, before it reached the check: that
  // failure is the one reported.
  if (CharacterDisplayDevice::TryFlush()) {
    const char* base = std::strrchr(file, '/');
    base = base ? base + 1 : file;
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression, base, line);
  } else {
    std::fprintf(stderr, "%s\n", EMSG_NO_SIMULATION_OUTPUT.GetText().data());
  }
  std::fflush(stderr);
  // _Exit: the program's state is broken, so no static destructor may run on it.
  std::_Exit(3);
}
