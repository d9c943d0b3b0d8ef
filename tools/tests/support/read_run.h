#ifndef JUNCTRA_TOOLS_TESTS_SUPPORT_READ_RUN_H
#define JUNCTRA_TOOLS_TESTS_SUPPORT_READ_RUN_H

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tools/lib/input/run_reader.h"

namespace junctra::tools {

// The run that junctra's output `text` shows, for tests whose fixture is a well-formed
// run: a text the reader refuses fails the calling test with the reader's message.
inline RunLog ReadRun(const std::string& text) {
  RunLog log;
  std::string error;
  std::istringstream in(text);
  EXPECT_TRUE(ReadRunLog(in, &log, &error)) << error;
  return log;
}

// The same run on a clock of tenths of a second, as a controller's log may tick: every
// time ten times its number.
inline RunLog InTenths(RunLog log) {
  log.ticks_per_second = 10;
  for (RunHeading& heading : log.headings) heading.time *= 10;
  for (RunDetection& detection : log.detections) {
    detection.time *= 10;
    detection.due *= 10;
  }
  return log;
}

// A run that the reader and the figures tests share, its numbers worked out in the comments:
// Two streams, N and E. N is green 0-10, amber 10-15, red 15-40 and flashing amber from
// 40; E is red until 15, green 15-35, amber 35-40 and flashing red from 40.
inline const char kTwoStreamRun[] =
    "   0 : N go\n"                                     // line 1
    "\tTraffic Stream: N is Red\n"                      //
    "\tTraffic Stream: E is Red\n"                      //
    "   0 : N go\n"                                     // 4
    "\tTraffic Stream: N is Green\n"                    //
    "\tTraffic Stream: E is Red\n"                      //
    "   0 : Vehicle Waiting on E\n"                     // 7: E at red, green at 15
    "   0 : Vehicle Waiting on N\n"                     // 8: N moving, ignored
    "\tStream is already active -- ignoring request\n"  //
    "  10 : E go\n"                                     // 10
    "\tTraffic Stream: N is Amber\n"                    //
    "\tTraffic Stream: E is Red\n"                      //
    "  10 : Vehicle Waiting on E\n"                     // 13: E at red, green at 15
    "  15 : E go\n"                                     // 14
    "\tTraffic Stream: N is Red\n"                      //
    "\tTraffic Stream: E is Green\n"                    //
    "  15 : Vehicle Waiting on X\n"                     // 17: no such stream
    "  15 : Vehicle Waiting on N\n"                     // 18: N at red, never green again
    "  35 : Night\n"                                    // 19
    "\tTraffic Stream: N is Red\n"                      //
    "\tTraffic Stream: E is Amber\n"                    //
    "  40 : Night\n"                                    // 22
    "\tTraffic Stream: N is Flashing Amber\n"           //
    "\tTraffic Stream: E is Flashing Red\n"             //
    "  40 : Vehicle Waiting on N\n"                     // 25: flashing is moving, ignored
    "\tStream is already active -- ignoring request\n";

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_TESTS_SUPPORT_READ_RUN_H
