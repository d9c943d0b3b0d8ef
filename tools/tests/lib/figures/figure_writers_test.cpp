// The figure writers on names that their formats must quote or cannot hold as they are.
#include "tools/lib/figures/figure_writers.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace junctra::tools {
namespace {

RunFigures Figures(const std::string& name) {
  RunFigures figures;
  figures.end = 10;
  StreamFigures stream;
  stream.name = name;
  stream.detections = stream.at_red = stream.served = 1;
  stream.longest_wait = 4;
  stream.total_wait = 4;
  stream.seconds[SignalSetting::ecRed] = 10;
  figures.streams.push_back(stream);
  figures.phases.push_back(PhaseFigures{name, 1, 10});
  return figures;
}

TEST(FigureWritersTest, QuoteNamesAsEachFormatRequires) {
  const struct {
    const char* name;
    const char* csv;   // the stream's record
    const char* json;  // its name member
  } kCases[] = {
      {"Walk, \"east\"", "\"Walk, \"\"east\"\"\",1,1,0,4,4.0,0,0,0,10\r\n",
       "\"name\": \"Walk, \\\"east\\\"\""},
      {"a\tb", "a\tb,1,1,0,4,4.0,0,0,0,10\r\n", "\"name\": \"a\\tb\""},
      // Not UTF-8: JSON holds only Unicode text, so the byte becomes U+FFFD there.
      {"caf\xe9", "caf\xe9,1,1,0,4,4.0,0,0,0,10\r\n", "\"name\": \"caf\xef\xbf\xbd\""},
  };
  for (const auto& test : kCases) {
    std::ostringstream csv, json;
    WriteFiguresCsv(Figures(test.name), "note", nullptr, csv);
    WriteFiguresJson(Figures(test.name), "note", nullptr, json);
    EXPECT_NE(std::string::npos, csv.str().find(test.csv)) << csv.str();
    EXPECT_NE(std::string::npos, json.str().find(test.json)) << json.str();
  }
}

}  // namespace
}  // namespace junctra::tools
