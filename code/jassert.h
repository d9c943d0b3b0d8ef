#ifndef JUNCTRA_JASSERT_H
#define JUNCTRA_JASSERT_H

// Internal invariants. A failed check, after every line the run has drawn, writes
// "Assertion failed: EXPR, file FILE, line N" to standard error (FILE is the base name of
// the source file) and ends the process with exit status 3, without a signal or a core
// dump. It is never compiled out: a broken invariant must not go on to print wrong lines.
#define JUNCTRA_ASSERT(expr) \
  ((expr) ? static_cast<void>(0) : AssertionFailed(#expr, __FILE__, __LINE__))

[[noreturn]] void AssertionFailed(const char* expression, const char* file, int line);

#endif  // JUNCTRA_JASSERT_H
