#ifndef JUNCTRA_TOOLS_TESTS_READRUN_H
#define JUNCTRA_TOOLS_TESTS_READRUN_H

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tools/runlog.h"

// The run that junctra's output `text` shows, for tests whose fixture is a well-formed
// run: a text the reader refuses fails the calling test with the reader's message.
inline RunLog ReadRun(const std::string& text) {
  RunLog log;
  std::string error;
  std::istringstream in(text);
  EXPECT_TRUE(ReadRunLog(in, &log, &error)) << error;
  return log;
}

#endif  // JUNCTRA_TOOLS_TESTS_READRUN_H
