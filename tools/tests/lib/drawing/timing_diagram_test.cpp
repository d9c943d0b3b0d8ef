// The timing diagram as data: names written safely wherever they are drawn, and intervals
// and detections at the places the root's and rows' geometry attributes say.
#include "tools/lib/drawing/timing_diagram.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "code/siglist.h"
#include "tools/lib/input/run_reader.h"
#include "tools/tests/support/read_run.h"
#include "tools/tests/support/scratch.h"
#include "tools/tests/support/svg_attributes.h"

namespace junctra::tools {
namespace {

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

std::string Diagram(const RunLog& log, long long end, const DiagramWindow& window = {}) {
  std::ostringstream svg;
  WriteTimingDiagram(log, end, window, svg);
  return svg.str();
}

// A run of `seconds` made of 10-second periods: N green 4 s, amber 1 s, red 5 s, under
// the phases G (N green) and S (N stopping, then all red); E red throughout. A detection
// of E at each of `detections`, in time order, the line under the last heading before it.
RunLog PeriodicRun(long long seconds, const std::vector<long long>& detections = {}) {
  std::ostringstream run;
  const auto heading = [&](long long time, const char* phase, const char* signal) {
    run << std::setw(4) << time << " : " << phase << "\n\tTraffic Stream: N is " << signal
        << "\n\tTraffic Stream: E is Red\n";
  };
  std::size_t next = 0;
  for (long long period = 0; period < seconds; period += 10) {
    heading(period, "G", "Green");
    heading(period, "G", "Green");
    heading(period + 4, "S", "Amber");
    heading(period + 5, "S", "Red");
    for (; next < detections.size() && detections[next] < period + 10; ++next) {
      run << std::setw(4) << period + 5 << " : Vehicle Waiting on E\n";
    }
  }
  RunLog log = ReadRun(run.str());
  for (std::size_t index = 0; index < detections.size(); ++index) {
    log.detections[index].time = detections[index];
  }
  return log;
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
    {"control bytes",
     "a\x01"
     "b\tc\x1f\x7f",
     "a\ufffdb\ufffdc\ufffd\ufffd"},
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

std::vector<Bar> Bars(const std::string& svg, const std::string& stream) {
  const TimeScale geometry(svg);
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
  const TimeScale geometry(svg);
  const std::size_t axis = svg.find("stroke=\"#333\"/>\n<text", svg.find("class=\"axis\""));
  const std::size_t axis_line = svg.rfind("<line ", axis);
  EXPECT_DOUBLE_EQ(0, geometry.Seconds(NumberOf(svg, axis_line, "x1")));
  EXPECT_DOUBLE_EQ(20, geometry.Seconds(NumberOf(svg, axis_line, "x2")));
}

// A detection mark, or several merged into one shape: the seconds of its first and last
// tip, and whether it is filled.
struct Mark {
  double from;
  double to;
  bool filled;
};

bool operator==(const Mark& a, const Mark& b) {
  return std::abs(a.from - b.from) < 1e-6 && std::abs(a.to - b.to) < 1e-6 && a.filled == b.filled;
}

std::ostream& operator<<(std::ostream& out, const Mark& mark) {
  return out << (mark.filled ? "filled " : "hollow ") << mark.from << "-" << mark.to;
}

// The marks of a row, in time order. Each shape is "Mx y" at the first tip's left corner,
// "H" to the last tip's right corner, then down to the last tip and back: the tips are half
// a mark's width, 4 pixels, inside the corners.
std::vector<Mark> Marks(const std::string& svg, const std::string& stream) {
  const TimeScale geometry(svg);
  const auto row = Row(svg, stream);
  std::vector<Mark> marks;
  for (std::size_t path : Elements(svg, "path", row.first, row.second)) {
    if (AttributeOf(svg, path, "stroke").empty()) continue;  // a bar's, not a mark's
    const std::string d = AttributeOf(svg, path, "d");
    const bool filled = AttributeOf(svg, path, "fill") == "#222";
    for (std::size_t at = d.find('M'); at != std::string::npos; at = d.find('M', at + 1)) {
      const double first_tip = std::stod(d.substr(at + 1)) + 4;
      const double last_tip = std::stod(d.substr(d.find('H', at) + 1)) - 4;
      marks.push_back({geometry.Seconds(first_tip), geometry.Seconds(last_tip), filled});
    }
  }
  std::sort(marks.begin(), marks.end(),
            [](const Mark& a, const Mark& b) { return a.from < b.from; });
  return marks;
}

// A controller's run ticks in tenths: its bars end on the tenths of its changes, and its
// phases, which overlap, are named at each begin green.
TEST(TimingDiagramTest, DrawsAControllersRunInItsTicksAndNamesEachBeginGreen) {
  RunLog log;
  log.ticks_per_second = 10;
  log.streams = {"N", "E"};
  log.phases = {"Phase 2", "Phase 4"};
  const auto heading = [&](long long time, SignalSetting n, SignalSetting e,
                           std::vector<PhaseChange> changes) {
    RunHeading added;
    added.time = time;
    added.settings = {n, e};
    added.changes = std::move(changes);
    log.headings.push_back(added);
  };
  heading(0, SignalFace::sf_green, SignalFace::sf_red, {{0, PhaseChange::kBeginGreen}});
  heading(305, SignalFace::sf_amber, SignalFace::sf_red, {{0, PhaseChange::kBeginYellow}});
  heading(345, SignalFace::sf_red, SignalFace::sf_green,
          {{0, PhaseChange::kBeginRedClearance}, {1, PhaseChange::kBeginGreen}});
  const std::string svg = Diagram(log, 600);
  EXPECT_EQ(
      (std::vector<Bar>{{"#2ca02c", 0, 30.5}, {"#ffb000", 30.5, 34.5}, {"#d62728", 34.5, 60}}),
      Bars(svg, "N"));
  EXPECT_EQ((std::vector<Bar>{{"#d62728", 0, 34.5}, {"#2ca02c", 34.5, 60}}), Bars(svg, "E"));
  const std::size_t phases = svg.find("class=\"phases\"");
  const std::size_t first = svg.find(">Phase 2</text>", phases);
  const std::size_t second = svg.find(">Phase 4</text>", phases);
  ASSERT_NE(std::string::npos, first);
  ASSERT_NE(std::string::npos, second);
  const TimeScale geometry(svg);
  EXPECT_NEAR(0.0, geometry.Seconds(NumberOf(svg, svg.rfind("<text", first), "x") - 2), 1e-6);
  EXPECT_NEAR(34.5, geometry.Seconds(NumberOf(svg, svg.rfind("<text", second), "x") - 2), 1e-6);
}

TEST(TimingDiagramTest, MarksEachDetectionAtItsSecondFilledWhenItFoundRed) {
  RunLog log = ReadRun(TwoStreamRun("N", "E", "Go") + "  12 : Vehicle Waiting on E\n");
  log.detections[1].time = 15;  // as a scenario would place it
  const std::string svg = Diagram(log, 20);
  EXPECT_EQ((std::vector<Mark>{{0, 0, true}, {15, 15, false}}), Marks(svg, "E"));
  EXPECT_TRUE(Marks(svg, "N").empty());

  // A detection under a name that two streams share goes on both rows.
  const std::string shared = Diagram(ReadRun(TwoStreamRun("A", "A", "Go")), 20);
  const std::size_t rows = shared.find("<g class=\"stream\"");
  const std::size_t legend = shared.find("<g class=\"legend\"");
  std::size_t marks = 0;
  for (std::size_t path : Elements(shared, "path", rows, legend)) {
    marks += AttributeOf(shared, path, "stroke").empty() ? 0 : 1;
  }
  EXPECT_EQ(2u, marks);
}

TEST(TimingDiagramTest, DrawsOnlyTheWindowFromItsStart) {
  const RunLog log = ReadRun(TwoStreamRun("N", "E", "Go"));
  const std::string svg = Diagram(log, 20, {5, 15});
  EXPECT_EQ("5", AttributeOf(svg, svg.find("<svg "), "data-start"));
  EXPECT_EQ((std::vector<Bar>{{"#2ca02c", 5, 10}, {"#ffb000", 10, 12}, {"#d62728", 12, 15}}),
            Bars(svg, "N"));
  EXPECT_EQ((std::vector<Bar>{{"#d62728", 5, 12}, {"#2ca02c", 12, 15}}), Bars(svg, "E"));
  EXPECT_TRUE(Marks(svg, "E").empty()) << "the detection at 0 is before the window";
  EXPECT_NE(std::string::npos, svg.find("Signal timing, 5 to 15 s, of a run from 0 to 20 s"));
  // The phase running when the window opens is named at its left edge.
  const std::size_t label = svg.find("<text ", svg.find("class=\"phases\""));
  EXPECT_DOUBLE_EQ(5, TimeScale(svg).Seconds(NumberOf(svg, label, "x") - 2));
}

// A log's clock ticks in tenths: the same run on it, the window given in seconds, draws
// the same picture as on junctra's whole seconds.
TEST(TimingDiagramTest, ARunOnAClockOfTenthsDrawsAsInWholeSeconds) {
  const RunLog seconds = ReadRun(TwoStreamRun("N", "E", "Go") + "  12 : Vehicle Waiting on E\n");
  const long long end = 200;
  const RunLog tenths = InTenths(seconds);
  for (const DiagramWindow& given : {DiagramWindow{}, DiagramWindow{5, 15}}) {
    DiagramWindow in_seconds = given;
    DiagramWindow in_tenths = given;
    std::string error;
    ASSERT_TRUE(FitDiagramWindow(seconds, 20, &in_seconds, &error)) << error;
    ASSERT_TRUE(FitDiagramWindow(tenths, end, &in_tenths, &error)) << error;
    EXPECT_EQ(in_seconds.from * 10, in_tenths.from);
    EXPECT_EQ(in_seconds.to * 10, in_tenths.to);
    EXPECT_EQ(Diagram(seconds, 20, in_seconds), Diagram(tenths, end, in_tenths)) << given.from;
  }
  DiagramWindow late{0, 25};
  std::string error;
  EXPECT_FALSE(FitDiagramWindow(tenths, end, &late, &error));
  EXPECT_EQ("--to 25 s is after the run's end, 20 s", error);
}

TEST(TimingDiagramTest, FitsTheWindowIntoTheRun) {
  const RunLog log = ReadRun(TwoStreamRun("N", "E", "Go"));
  const struct {
    DiagramWindow window;
    long long from;  // as fitted, or the error
    long long to;
    const char* error;
  } kCases[] = {
      {{0, -1}, 0, 20, nullptr},
      {{5, -1}, 5, 20, nullptr},
      {{0, 20}, 0, 20, nullptr},
      {{19, 20}, 19, 20, nullptr},
      {{20, -1}, 0, 0, "--from 20 s is not before the run's end, 20 s"},
      {{0, 21}, 0, 0, "--to 21 s is after the run's end, 20 s"},
      {{0, 0}, 0, 0, "--to 0 s is not after the run's start, 0 s"},
      {{3600, -1}, 0, 0, "--from 1:00:00 (3600 s) is not before the run's end, 20 s"},
  };
  for (const auto& test : kCases) {
    DiagramWindow window = test.window;
    std::string error;
    const bool fits = FitDiagramWindow(log, 20, &window, &error);
    const std::string name =
        std::to_string(test.window.from) + " " + std::to_string(test.window.to);
    EXPECT_EQ(test.error == nullptr, fits) << name;
    if (test.error) {
      EXPECT_EQ(test.error, error) << name;
      continue;
    }
    EXPECT_EQ(test.from, window.from) << name;
    EXPECT_EQ(test.to, window.to) << name;
  }
}

// The axis's tick labels, then its caption.
std::vector<std::string> AxisTexts(const std::string& svg) {
  const std::size_t axis = svg.find("<g class=\"axis\"");
  std::vector<std::string> texts;
  for (std::size_t text : Elements(svg, "text", axis, svg.find("</g>", axis))) {
    const std::size_t begin = svg.find('>', text) + 1;
    texts.push_back(svg.substr(begin, svg.find('<', begin) - begin));
  }
  return texts;
}

TEST(TimingDiagramTest, LabelsTheAxisInClockTimeOnceTheRunLastsMoreThanAnHour) {
  const struct {
    long long end;  // of the last interval, which starts at 12
    DiagramWindow window;
    std::vector<std::string> first_ticks;
    const char* caption;
  } kCases[] = {
      {20, {}, {"0", "5", "10"}, "seconds"},
      {3600, {}, {"0", "200", "400"}, "seconds"},
      {3601, {}, {"0:00", "0:05", "0:10"}, "h:mm"},
      {16000, {}, {"0:00", "0:15", "0:30"}, "h:mm"},
      {16000, {3600, 4200}, {"1:00:00", "1:00:30", "1:01:00"}, "h:mm:ss"},
      {7 * 86400, {}, {"0:00", "12:00", "24:00"}, "h:mm"},
      {20 * 86400, {}, {"0:00", "24:00", "48:00"}, "h:mm"},
      {100 * 86400, {}, {"0:00", "120:00", "240:00"}, "h:mm"},
  };
  const RunLog log = ReadRun(TwoStreamRun("N", "E", "Go"));
  for (const auto& test : kCases) {
    const std::vector<std::string> texts = AxisTexts(Diagram(log, test.end, test.window));
    ASSERT_GT(texts.size(), 3u) << test.end;
    EXPECT_EQ(test.first_ticks, std::vector<std::string>(texts.begin(), texts.begin() + 3))
        << test.end;
    EXPECT_EQ(test.caption, texts.back()) << test.end;
  }
}

// A bar piece drawn by a path: its fill, its span in seconds and its place in the bar.
struct Piece {
  std::string fill;
  double from;
  double to;
  double offset;  // from the bar's top
  double height;
};

bool operator==(const Piece& a, const Piece& b) {
  return a.fill == b.fill && std::abs(a.from - b.from) < 1e-6 && std::abs(a.to - b.to) < 1e-6 &&
         a.offset == b.offset && a.height == b.height;
}

std::ostream& operator<<(std::ostream& out, const Piece& piece) {
  return out << piece.fill << " " << piece.from << "-" << piece.to << " at " << piece.offset
             << " height " << piece.height;
}

// The pieces of a row's bar paths, each "Mx y hWIDTH vHEIGHT h-WIDTH z".
std::vector<Piece> Pieces(const std::string& svg, const std::string& stream) {
  const TimeScale geometry(svg);
  const auto row = Row(svg, stream);
  const double top = NumberOf(svg, row.first, "data-bar-top");
  std::vector<Piece> pieces;
  for (std::size_t path : Elements(svg, "path", row.first, row.second)) {
    if (!AttributeOf(svg, path, "stroke").empty()) continue;  // a mark's
    const std::string d = AttributeOf(svg, path, "d");
    for (std::size_t at = d.find('M'); at != std::string::npos; at = d.find('M', at + 1)) {
      std::istringstream shape(d.substr(at + 1));
      double x = 0, y = 0, width = 0, height = 0;
      char h = 0, v = 0;
      shape >> x >> y >> h >> width >> v >> height;
      pieces.push_back({AttributeOf(svg, path, "fill"), geometry.Seconds(x),
                        geometry.Seconds(x + width), y - top, height});
    }
  }
  return pieces;
}

TEST(TimingDiagramTest, IntervalsNarrowerThanAPixelShowTheirColoursSharesPerColumn) {
  // 32000 s on 1600 pixels: a column is two 10-second periods, 40 % green, 10 % amber and
  // 50 % red, so 6 of the bar's 16 pixels green from the top and 2 amber from the bottom,
  // the same in every column: one piece of each colour.
  const std::string svg = Diagram(PeriodicRun(32000), 32000);
  ASSERT_EQ("0.05", AttributeOf(svg, svg.find("<svg "), "data-pixels-per-second"));
  EXPECT_TRUE(Bars(svg, "N").empty()) << "no interval of N is a pixel wide";
  EXPECT_EQ(
      (std::vector<Piece>{
          {"#d62728", 0, 32000, 0, 16}, {"#2ca02c", 0, 32000, 0, 6}, {"#ffb000", 0, 32000, 14, 2}}),
      Pieces(svg, "N"));
  EXPECT_EQ((std::vector<Bar>{{"#d62728", 0, 32000}}), Bars(svg, "E"));
  EXPECT_NE(std::string::npos, svg.find("within a pixel: each colour's share of its time"));
}

TEST(TimingDiagramTest, AnIntervalAcrossAColumnsEdgeCountsInBoth) {
  // 20000 s: a column is 12.5 s. The first holds green 0-4 and 10-12.5, amber 4-5: 6.5 and
  // 1 s, 8 and 1 pixels. The second holds green 12.5-14 and 20-24, amber 14-15 and 24-25:
  // 5.5 and 2 s, 7 and 3 pixels.
  const std::vector<Piece> pieces = Pieces(Diagram(PeriodicRun(20000), 20000), "N");
  std::vector<Piece> first_columns;
  for (const Piece& piece : pieces) {
    if (piece.fill != "#d62728" && piece.from < 25) first_columns.push_back(piece);
  }
  EXPECT_EQ((std::vector<Piece>{{"#2ca02c", 0, 12.5, 0, 8},
                                {"#2ca02c", 12.5, 25, 0, 7},
                                {"#ffb000", 0, 12.5, 15, 1},
                                {"#ffb000", 12.5, 25, 13, 3}}),
            first_columns);
}

TEST(TimingDiagramTest, MarksCloserThanHalfTheirWidthMergeIntoOne) {
  // At 0.1 pixels a second, marks a second apart merge; 80 pixels apart they do not.
  std::vector<long long> detections;
  for (long long time = 100; time <= 200; ++time) detections.push_back(time);
  detections.push_back(1000);
  const std::string svg = Diagram(PeriodicRun(16000, detections), 16000);
  EXPECT_EQ((std::vector<Mark>{{100, 200, true}, {1000, 1000, true}}), Marks(svg, "E"));
}

TEST(TimingDiagramTest, GrowsWithThePlotsWidthNotWithTheRunsLength) {
  std::vector<long long> detections;
  for (long long time = 0; time < 16000; time += 3) detections.push_back(time);
  const std::size_t size = Diagram(PeriodicRun(16000, detections), 16000).size();
  for (long long& time : detections) time *= 10;
  const std::size_t tenfold = Diagram(PeriodicRun(160000, detections), 160000).size();
  EXPECT_LT(tenfold, size * 11 / 10) << size;
}

}  // namespace
}  // namespace junctra::tools
