// The timing diagram as data: names written safely wherever they are drawn, and intervals
// and detections at the places the root's and rows' geometry attributes say.
#include "tools/runsvg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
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

// The value of attribute `name` of the element that starts at `element`, or "" when the
// element has none.
std::string AttributeOf(const std::string& svg, std::size_t element, const std::string& name) {
  const std::size_t element_end = svg.find('>', element);
  const std::size_t at = svg.find(" " + name + "=\"", element);
  if (at == std::string::npos || at > element_end) return "";
  const std::size_t value = at + name.size() + 3;
  return svg.substr(value, svg.find('"', value) - value);
}

double NumberOf(const std::string& svg, std::size_t element, const std::string& name) {
  return std::stod("0" + AttributeOf(svg, element, name));
}

// The elements `<tag` from `from` up to `to`, by where they start.
std::vector<std::size_t> Elements(const std::string& svg, const std::string& tag, std::size_t from,
                                  std::size_t to) {
  std::vector<std::size_t> elements;
  for (std::size_t at = svg.find("<" + tag + " ", from); at < to;
       at = svg.find("<" + tag + " ", at + 1)) {
    elements.push_back(at);
  }
  return elements;
}

// The part of the diagram that draws the row of `stream`, found by its data-stream.
std::pair<std::size_t, std::size_t> Row(const std::string& svg, const std::string& stream) {
  const std::size_t begin = svg.find("<g class=\"stream\" data-stream=\"" + stream + "\"");
  EXPECT_NE(std::string::npos, begin) << stream;
  return {begin, std::min(svg.find("<g class=\"stream\"", begin + 1),
                          svg.find("<g class=\"legend\"", begin + 1))};
}

// How one name of each case is written: the name, and its XML text.
const struct EscapeCase {
  const char* what;
  const char* name;
  const char* xml;
} kEscapeCases[] = {
    {"markup", "<a & \"b\" 'c'>", "&lt;a &amp; &quot;b&quot; &apos;c&apos;&gt;"},
    {"control bytes", "a\x01" "b\tc\x1f\x7f", "a\ufffdb\ufffdc\ufffd\ufffd"},
    {"a C1 control", "next\xc2\x85line", "next\ufffdline"},
    {"a surrogate", "s\xed\xa0\x80", "s\ufffd\ufffd\ufffd"},
    {"U+FFFE and U+FFFF", "\xef\xbf\xbe-\xef\xbf\xbf", "\ufffd-\ufffd"},
    {"overlong forms", "\xe0\x80\x80/\xc0\xaf", "\ufffd\ufffd\ufffd/\ufffd\ufffd"},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\ufffd\ufffd\ufffd\ufffd"},
    {"a cut sequence", "\xe2\x82z\xf0\x9f\x98", "\ufffdz\ufffd"},
    {"stray bytes", "\x80\xfe\xff", "\ufffd\ufffd\ufffd"},
    {"valid UTF-8", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\xa6",
     "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\xa6"},
};

TEST(TimingDiagramTest, WritesEveryNameAsXmlWhereverItIsDrawn) {
  const std::string cut(40, 'x');  // longer than any label, so the label gets a tooltip
  for (const EscapeCase& test : kEscapeCases) {
    const std::string name = test.name;
    const std::string svg = Diagram(ReadRun(TwoStreamRun(name, name + cut, name)), 20);
    const std::string xml = test.xml;
    EXPECT_NE(std::string::npos, svg.find("data-stream=\"" + xml + "\"")) << test.what;
    EXPECT_NE(std::string::npos, svg.find("font-size=\"12\">" + xml + "</text>"))
        << test.what << ": the row's label";
    EXPECT_NE(std::string::npos, svg.find("\">" + xml + "</text>", svg.find("class=\"phases\"")))
        << test.what << ": the phase's name";
    EXPECT_NE(std::string::npos, svg.find("data-stream=\"" + xml + cut + "\"")) << test.what;
    EXPECT_NE(std::string::npos, svg.find("\xe2\x80\xa6<title>" + xml + cut + "</title></text>"))
        << test.what << ": the cut label's tooltip";
  }
}

// The fill and the span in seconds of each bar of a row.
struct Bar {
  std::string fill;
  double from;
  double to;
};

bool operator==(const Bar& a, const Bar& b) {
  return a.fill == b.fill && std::abs(a.from - b.from) < 1e-6 && std::abs(a.to - b.to) < 1e-6;
}

std::ostream& operator<<(std::ostream& out, const Bar& bar) {
  return out << bar.fill << " " << bar.from << "-" << bar.to;
}

// The diagram's mapping from pixels back to seconds, read from the root element.
struct Geometry {
  explicit Geometry(const std::string& svg)
      : start(NumberOf(svg, svg.find("<svg "), "data-start")),
        left(NumberOf(svg, svg.find("<svg "), "data-plot-left")),
        scale(NumberOf(svg, svg.find("<svg "), "data-pixels-per-second")) {}
  double Seconds(double x) const { return start + (x - left) / scale; }

  double start;
  double left;
  double scale;
};

std::vector<Bar> Bars(const std::string& svg, const std::string& stream) {
  const Geometry geometry(svg);
  const auto row = Row(svg, stream);
  const double top = NumberOf(svg, row.first, "data-bar-top");
  const double height = NumberOf(svg, row.first, "data-bar-height");
  std::vector<Bar> bars;
  for (std::size_t rect : Elements(svg, "rect", row.first, row.second)) {
    EXPECT_EQ(top, NumberOf(svg, rect, "y")) << stream;
    EXPECT_EQ(height, NumberOf(svg, rect, "height")) << stream;
    const double x = NumberOf(svg, rect, "x");
    bars.push_back({AttributeOf(svg, rect, "fill"), geometry.Seconds(x),
                    geometry.Seconds(x + NumberOf(svg, rect, "width"))});
  }
  return bars;
}

TEST(TimingDiagramTest, DrawsEachIntervalFromItsHeadingToTheNextAndTheLastToTheEnd) {
  const std::string svg = Diagram(ReadRun(TwoStreamRun("N", "E", "Go")), 20);
  const char* const green = "#2ca02c";
  const char* const amber = "#ffb000";
  const char* const red = "#d62728";
  EXPECT_EQ((std::vector<Bar>{{green, 0, 10}, {amber, 10, 12}, {red, 12, 20}}), Bars(svg, "N"));
  EXPECT_EQ((std::vector<Bar>{{red, 0, 12}, {green, 12, 20}}), Bars(svg, "E"));
  EXPECT_EQ("0", AttributeOf(svg, svg.find("<svg "), "data-start"));
  // The axis runs along the whole plot, from the run's start to its end.
  const Geometry geometry(svg);
  const std::size_t axis = svg.find("stroke=\"#333\"/>\n<text", svg.find("class=\"axis\""));
  const std::size_t axis_line = svg.rfind("<line ", axis);
  EXPECT_DOUBLE_EQ(0, geometry.Seconds(NumberOf(svg, axis_line, "x1")));
  EXPECT_DOUBLE_EQ(20, geometry.Seconds(NumberOf(svg, axis_line, "x2")));
}

// Where each detection mark of a row points, in seconds, and whether it is filled.
std::vector<std::pair<double, bool>> Marks(const std::string& svg, const std::string& stream) {
  const Geometry geometry(svg);
  const auto row = Row(svg, stream);
  std::vector<std::pair<double, bool>> marks;
  for (std::size_t path : Elements(svg, "path", row.first, row.second)) {
    const std::string d = AttributeOf(svg, path, "d");
    const double tip = std::stod(d.substr(1)) + 4;  // "Mx y h8l-4 7z": the tip is 4 right
    marks.push_back({geometry.Seconds(tip), AttributeOf(svg, path, "fill") == "#222"});
  }
  return marks;
}

TEST(TimingDiagramTest, MarksEachDetectionAtItsSecondFilledWhenItFoundRed) {
  RunLog log = ReadRun(TwoStreamRun("N", "E", "Go") + "  12 : Vehicle Waiting on E\n");
  log.detections[1].time = 15;  // as a scenario would place it
  const std::string svg = Diagram(log, 20);
  EXPECT_EQ((std::vector<std::pair<double, bool>>{{0, true}, {15, false}}), Marks(svg, "E"));
  EXPECT_TRUE(Marks(svg, "N").empty());
}

}  // namespace
