#include "jassert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void AssertionFailed(const char* expression, const char* file, int line) {
  // Standard output holds nothing back: the console device writes every line at its end,
  // so the report comes after every line drawn before the check.
  const char* base = std::strrchr(file, '/');
  base = base ? base + 1 : file;
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression, base, line);
  std::fflush(stderr);
  // _Exit: the program's state is broken, so no static destructor may run on it.
  std::_Exit(3);
}
