// The timing diagram as data: names written safely wherever they are drawn, and intervals
// and detections at the places the root's and rows' geometry attributes say.
#include "tools/runsvg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/runlog.h"
#include "tools/tests/scratch.h"

namespace {

RunLog ReadRun(const std::string& text) {
  RunLog log;
  std::string error;
  std::istringstream in(text);
  EXPECT_TRUE(ReadRunLog(in, &log, &error)) << error;
  return log;
}

// A run of two phases over the streams `first` and `second`: `phase` with both red then
// `first` green at 0, the same heading again at 10 with `second` green.
std::string TwoStreamRun(const std::string& first, const std::string& second,
                         const std::string& phase) {
  const auto heading = [&](const char* time, const char* first_signal, const char* second_signal) {
    return std::string(time) + " : " + phase + "\n\tTraffic Stream: " + first + " is " +
           first_signal + "\n\tTraffic Stream: " + second + " is " + second_signal + "\n";
  };
  return heading("   0", "Red", "Red") + heading("   0", "Green", "Red") +
         "   0 : Vehicle Waiting on " + second + "\n" + heading("  10", "Amber", "Red") +
         heading("  12", "Red", "Green");
}

std::string Diagram(const RunLog& log, long long end) {
  std::ostringstream svg;
  WriteTimingDiagram(log, end, svg);
  return svg.str();
}

// Names that XML cannot hold as they are: markup, control bytes, and bytes that are not
// strict UTF-8 (a surrogate, U+FFFE, an overlong form, a code point above U+10FFFF, a cut
// sequence, stray bytes), each in a name long enough to be cut, so that its tooltip shows.
const char* const kHostileNames[] = {
    "<b>&amp;\"quoted\" 'apostrophe' ]]> and more than thirty characters",
    "bell\x07 escape\x1b delete\x7f next-line\xc2\x85 tab\t end of a long stream name",
    "surrogate \xed\xa0\x80 nonchar \xef\xbf\xbe \xef\xbf\xbf overlong \xe0\x80\x80 \xc0\xaf",
    "beyond \xf4\x90\x80\x80 stray \x80\xff\xfe cut \xe2\x82 and the name goes on and on",
};

TEST(TimingDiagramTest, EveryNameGivesWellFormedXml) {
  if (::access("/usr/bin/xmllint", X_OK) != 0) {
    GTEST_SKIP() << "/usr/bin/xmllint is missing: install Debian's libxml2-utils";
  }
  ScratchDirectory directory;
  for (const char* first : kHostileNames) {
    for (const char* phase : kHostileNames) {
      const std::string run = TwoStreamRun(first, kHostileNames[3], phase);
      directory.Write("run.svg", Diagram(ReadRun(run), 20));
      EXPECT_EQ(0, RunShell("/usr/bin/xmllint --noout " + ShellWord(directory.File("run.svg")) +
                            " 2>" + ShellWord(directory.File("xmllint.err"))))
          << directory.Read("xmllint.err");
    }
  }
}

}  // namespace
