// The coordination diagram as data (each cycle's colours and each arrival where the
// geometry attributes say, names written safely, arrivals on green from the figures, a
// size that the plot bounds) and as Chromium draws it.
#include "tools/lib/drawing/coordination_diagram.h"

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

#include "tools/lib/drawing/svg_style.h"
#include "tools/lib/figures/run_figures.h"
#include "tools/lib/input/run_reader.h"
#include "tools/tests/support/browser.h"
#include "tools/tests/support/read_run.h"
#include "tools/tests/support/scratch.h"
#include "tools/tests/support/svg_attributes.h"

namespace junctra::tools {
namespace {

// A stream's signal from a time on.
struct Change {
  long long time;
  const char* signal;  // as junctra writes it: "Green", "Flashing Amber", ...
};

// A run of the streams `names`, all showing the same signals: each change is a phase's two
// headings. A detection of the first stream at each of `arrivals` (in time order), its
// line under the last heading before it and its record due at the arrival, as
// TimeDetections times it.
RunLog SignalRun(const std::vector<Change>& changes, const std::vector<long long>& arrivals = {},
                 const std::vector<std::string>& names = {"N"}) {
  std::ostringstream run;
  std::size_t next = 0;
  for (std::size_t index = 0; index < changes.size(); ++index) {
    for (int twice = 0; twice < 2; ++twice) {
      run << std::setw(4) << changes[index].time << " : P" << index << "\n";
      for (const std::string& name : names) {
        run << "\tTraffic Stream: " << name << " is " << changes[index].signal << "\n";
      }
    }
    const bool last = index + 1 == changes.size();
    for (; next < arrivals.size() && (last || arrivals[next] < changes[index + 1].time); ++next) {
      run << std::setw(4) << changes[index].time << " : Vehicle Waiting on " << names.front()
          << "\n";
    }
  }
  RunLog log = ReadRun(run.str());
  for (std::size_t index = 0; index < arrivals.size(); ++index) {
    log.detections[index].time = log.detections[index].due = arrivals[index];
  }
  return log;
}

// Cycles of `cycle` seconds up to `end` that turn red at 10, 10 + `cycle`, ...: red for
// `red` seconds, then green, and amber for the last `amber` seconds. The run starts green,
// amber from 10 - `amber`.
RunLog FixedCycles(long long end, long long cycle, long long red, long long amber,
                   const std::vector<long long>& arrivals = {}) {
  std::vector<Change> changes = {{0, "Green"}, {10 - amber, "Amber"}};
  for (long long start = 10; start < end; start += cycle) {
    changes.push_back({start, "Red"});
    if (start + red < end) changes.push_back({start + red, "Green"});
    if (start + cycle - amber < end) changes.push_back({start + cycle - amber, "Amber"});
  }
  return SignalRun(changes, arrivals);
}

std::string Diagram(const RunLog& log, long long end, const RunFigures& figures = {},
                    CoordinationRequest request = {}) {
  if (request.streams.empty()) request.streams = {0};
  std::ostringstream svg;
  WriteCoordinationDiagram(log, end, figures, request, svg);
  return svg.str();
}

// The diagram's geometry, from the root's and a panel's data- attributes: from a time and
// a second of the cycle to a pixel and back.
struct Geometry : TimeScale {
  Geometry(const std::string& svg, const std::string& stream)
      : TimeScale(svg),
        panel(svg.find("<g class=\"panel\" data-stream=\"" + stream + "\"")),
        bottom(NumberOf(svg, panel, "data-plot-bottom")),
        cycle_scale(NumberOf(svg, panel, "data-pixels-per-cycle-second")) {
    EXPECT_NE(std::string::npos, panel) << stream;
  }
  double Y(double cycle_seconds) const { return bottom - cycle_seconds * cycle_scale; }
  double CycleSeconds(double y) const { return (bottom - y) / cycle_scale; }

  std::size_t panel;
  double bottom;
  double cycle_scale;
};

// The part of the SVG that draws the panel of `stream`.
std::string PanelOf(const std::string& svg, const std::string& stream) {
  const std::size_t begin = svg.find("<g class=\"panel\" data-stream=\"" + stream + "\"");
  if (begin == std::string::npos) return "";
  const std::size_t end = std::min(svg.find("<g class=\"panel\"", begin + 1),
                                   svg.find("<g class=\"legend\"", begin + 1));
  return svg.substr(begin, end - begin);
}

// The band pieces of a panel, each "Mx yhWIDTHvHEIGHTh-WIDTHz", as rectangles in pixels.
struct Piece {
  std::string colour;
  double left, top, right, bottom;
};

std::vector<Piece> Pieces(const std::string& panel) {
  std::vector<Piece> pieces;
  for (const char* colour : {"green", "amber", "red"}) {
    const std::size_t path = panel.find("<path class=\"" + std::string(colour) + "\"");
    if (path == std::string::npos) continue;
    std::istringstream d(AttributeOf(panel, path, "d"));
    char m = 0, h = 0, v = 0, z = 0;
    double x = 0, y = 0, width = 0, height = 0, back = 0;
    while (d >> m >> x >> y >> h >> width >> v >> height >> h >> back >> z) {
      pieces.push_back({colour, x, y, x + width, y + height});
    }
  }
  return pieces;
}

// The colour painted at pixel (x, y), or "none".
std::string ColourAt(const std::vector<Piece>& pieces, double x, double y) {
  std::string found = "none";
  for (const Piece& piece : pieces) {
    if (x < piece.left || x >= piece.right || y < piece.top || y >= piece.bottom) continue;
    EXPECT_EQ("none", found) << "pieces overlap at " << x << "," << y;
    found = piece.colour;
  }
  return found;
}

TEST(CoordinationDiagramTest, PaintsEachCycleFromItsTurnToRedInItsColours) {
  // Cycles of 10 s from 5 s on: red 5 s, green 3 s, amber 2 s. The first, from the run's
  // start, is green to 3 and amber to 5. Then a long cycle: red from 35 to 50, green to
  // 55, and amber to the end at 60.
  const RunLog log = SignalRun({{0, "Green"},
                                {3, "Amber"},
                                {5, "Red"},
                                {10, "Green"},
                                {13, "Amber"},
                                {15, "Red"},
                                {20, "Green"},
                                {23, "Flashing Amber"},
                                {25, "Red"},
                                {30, "Flashing Green"},
                                {33, "Amber"},
                                {35, "Flashing Red"},
                                {50, "Green"},
                                {55, "Amber"}});
  const std::string svg = Diagram(log, 60);
  const Geometry geometry(svg, "N");
  const std::vector<Piece> pieces = Pieces(PanelOf(svg, "N"));
  const struct {
    double time;
    double second;  // of its cycle
    const char* colour;
  } kPoints[] = {
      {1, 1, "green"},    {1, 4, "amber"},     {1, 6, "none"},  // the first cycle, 0 to 5
      {6, 2.5, "red"},    {9, 6.5, "green"},   {14, 9.5, "amber"}, {14, 11, "none"},
      {24, 9, "amber"},  // flashing amber under amber
      {31, 6.5, "green"}, {36, 1, "red"},      {49, 14, "red"},    {52, 16, "green"},
      {58, 22, "amber"},  {58, 24.5, "amber"},  // the last cycle ends with the run, at 25 s
  };
  for (const auto& point : kPoints) {
    EXPECT_EQ(point.colour, ColourAt(pieces, geometry.X(point.time), geometry.Y(point.second)))
        << "at " << point.time << " s, second " << point.second << " of its cycle";
  }
  EXPECT_EQ("none", ColourAt(pieces, geometry.X(60.5), geometry.Y(1))) << "after the end";
  // The scale reaches the longest cycle, 35 to 60, on a whole step.
  EXPECT_NE(std::string::npos, svg.find(">25</text>"));
}

TEST(CoordinationDiagramTest, CyclesNarrowerThanAPixelShowWhatMostOfTheColumnsTimeShows) {
  // 32000 s on 1600 pixels: every column holds one 20-second pattern, a cycle of 8 s and
  // three of 4 s, each red for 2 s, green, and amber for its last second. Over a column's
  // time: red to second 2, green to 3, amber (60 %) to 4; above that the long cycle's 40 %
  // green and amber is outweighed by the 60 % of the time the short cycles have ended.
  std::vector<Change> changes;
  for (long long start = 0; start < 32000; start += 20) {
    for (long long cycle : {start, start + 8, start + 12, start + 16}) {
      const long long length = cycle == start ? 8 : 4;
      changes.push_back({cycle, "Red"});
      changes.push_back({cycle + 2, "Green"});
      changes.push_back({cycle + length - 1, "Amber"});
    }
  }
  const std::string svg = Diagram(SignalRun(changes), 32000);
  const Geometry geometry(svg, "N");
  ASSERT_EQ(0.05, geometry.scale);
  const std::vector<Piece> pieces = Pieces(PanelOf(svg, "N"));
  const struct {
    double second;
    const char* colour;
  } kRows[] = {{1, "red"}, {2.5, "green"}, {3.5, "amber"}, {5, "none"}, {7.5, "none"}};
  for (double time : {10.0, 15010.0, 31990.0}) {
    for (const auto& row : kRows) {
      EXPECT_EQ(row.colour, ColourAt(pieces, geometry.X(time), geometry.Y(row.second)))
          << "at " << time << " s, second " << row.second;
    }
  }
  EXPECT_EQ(3u, pieces.size()) << "every column alike: one piece of each colour";
  EXPECT_NE(std::string::npos, svg.find("cycles narrower than a pixel"));
}

// The arrivals' dots of a panel, as (time, second of the cycle) of each dot. The path
// draws a row of dots side by side as one stroke: "Mx y" or "mDX 0" moves to its first,
// "hN" draws it and the N after it.
std::vector<std::pair<double, double>> Dots(const std::string& svg, const std::string& stream) {
  const Geometry geometry(svg, stream);
  const std::string panel = PanelOf(svg, stream);
  std::vector<std::pair<double, double>> dots;
  const std::size_t path = panel.find("<path class=\"arrivals\"");
  if (path == std::string::npos) return dots;
  std::istringstream d(AttributeOf(panel, path, "d"));
  double x = 0, y = 0;
  for (char command = 0; d >> command;) {
    double first = 0, second = 0;
    if (command == 'h') {
      d >> first;
      for (double at = x; at <= x + first; ++at) {
        dots.push_back({geometry.Seconds(at), geometry.CycleSeconds(y)});
      }
      x += first;
      continue;
    }
    d >> first >> second;
    x = command == 'M' ? first : x + first;
    y = command == 'M' ? second : y + second;
  }
  std::sort(dots.begin(), dots.end());
  return dots;
}

TEST(CoordinationDiagramTest, PutsEachArrivalAtItsTimeAndItsSecondOfTheCycle) {
  // Cycles of 20 s that turn red at 10, 30 and 50.
  const std::vector<long long> arrivals = {0, 9, 10, 10, 27, 30, 55};
  const std::string svg = Diagram(FixedCycles(60, 20, 12, 2, arrivals), 60);
  const std::vector<std::pair<double, double>> dots = Dots(svg, "N");
  // A dot is drawn at the middle of the pixel its arrival falls on: within a pixel of it.
  // Two arrivals on one pixel make one dot; an arrival at a turn to red is second 0.
  const std::vector<std::pair<double, double>> expected = {{0, 0},   {9, 9},  {10, 0},
                                                           {27, 17}, {30, 0}, {55, 5}};
  ASSERT_EQ(expected.size(), dots.size()) << svg;
  const Geometry geometry(svg, "N");
  for (std::size_t index = 0; index < expected.size(); ++index) {
    EXPECT_NEAR(expected[index].first, dots[index].first, 1 / geometry.scale) << index;
    EXPECT_NEAR(expected[index].second, dots[index].second, 1 / geometry.cycle_scale) << index;
  }

  // A vehicle whose record junctra replayed late, in the interval after it was due, arrived
  // when it was due: its wait counts from the replay, its dot stands at its arrival.
  RunLog late = FixedCycles(60, 20, 12, 2, {27});
  late.detections[0].time = 30;
  const std::string late_svg = Diagram(late, 60);
  const std::vector<std::pair<double, double>> late_dots = Dots(late_svg, "N");
  ASSERT_EQ(1u, late_dots.size()) << late_svg;
  EXPECT_NEAR(27, late_dots[0].first, 1 / Geometry(late_svg, "N").scale);
  EXPECT_NEAR(17, late_dots[0].second, 1 / Geometry(late_svg, "N").cycle_scale);

  // At 10 s a pixel, arrivals 10 s apart, each at a turn to red, fill pixels side by side.
  std::vector<long long> side_by_side;
  for (long long time = 1000; time <= 1100; time += 10) side_by_side.push_back(time);
  const std::string long_run = Diagram(FixedCycles(16000, 10, 5, 1, side_by_side), 16000);
  EXPECT_NE(std::string::npos, long_run.find("h10\""));
  const std::vector<std::pair<double, double>> row = Dots(long_run, "N");
  ASSERT_EQ(side_by_side.size(), row.size());
  for (std::size_t index = 0; index < row.size(); ++index) {
    EXPECT_NEAR(static_cast<double>(side_by_side[index]), row[index].first, 10) << index;
    EXPECT_NEAR(0, row[index].second, 0.1) << index;
  }
}

// A log's clock ticks in tenths: the same run on it draws the same picture as on
// junctra's whole seconds, whole or a window of it, its arrivals and the figures' share
// included; its ticks become seconds only at the drawing's scale.
TEST(CoordinationDiagramTest, ARunOnAClockOfTenthsDrawsAsInWholeSeconds) {
  const struct {
    RunLog seconds;
    DiagramWindow window;  // in seconds
  } kCases[] = {
      {FixedCycles(600, 60, 25, 4, {3, 12, 47, 95, 130, 431}), {0, 600}},
      {FixedCycles(600, 20, 12, 2, {95, 145, 205}), {100, 200}},
  };
  // Half the arrivals on green, on either clock.
  const auto figures = [](long long ticks_per_second) {
    RunFigures figures = ComputeFigures(SignalRun({{0, "Green"}}), 600);
    figures.ticks_per_second = ticks_per_second;
    figures.end = 600 * ticks_per_second;
    figures.streams[0].arrivals_on_green = 1;
    figures.streams[0].detector_events = 2;
    return figures;
  };
  for (const auto& test : kCases) {
    const CoordinationRequest in_seconds{{0}, test.window};
    const CoordinationRequest in_tenths{{0}, {test.window.from * 10, test.window.to * 10, -1, 10}};
    const std::string svg = Diagram(test.seconds, 600, figures(1), in_seconds);
    EXPECT_NE(std::string::npos, svg.find("arrivals on green 50")) << test.window.from;
    EXPECT_EQ(svg, Diagram(InTenths(test.seconds), 6000, figures(10), in_tenths))
        << test.window.from << " to " << test.window.to;
  }
}

TEST(CoordinationDiagramTest, DrawsTheWindowWithTheCyclesOfTheWholeRun) {
  const std::string svg =
      Diagram(FixedCycles(600, 20, 12, 2, {95, 145, 205}), 600, {}, {{0}, {100, 200}});
  const Geometry geometry(svg, "N");
  EXPECT_EQ(100, geometry.start);
  EXPECT_NE(std::string::npos,
            svg.find("Coordination diagram, 100 to 200 s, of a run from 0 to 600 s"));
  // Cycles turn red at 10, 30, ...: second 145 is the 15th of the cycle from 130.
  const std::vector<std::pair<double, double>> dots = Dots(svg, "N");
  ASSERT_EQ(1u, dots.size()) << "the arrivals outside the window are left out";
  EXPECT_NEAR(145, dots[0].first, 1 / geometry.scale);
  EXPECT_NEAR(15, dots[0].second, 1 / geometry.cycle_scale);
  const std::vector<Piece> pieces = Pieces(PanelOf(svg, "N"));
  EXPECT_EQ("red", ColourAt(pieces, geometry.X(101), geometry.Y(1)));
  EXPECT_EQ("green", ColourAt(pieces, geometry.X(101), geometry.Y(15)));
  EXPECT_EQ("none", ColourAt(pieces, geometry.X(99), geometry.Y(1))) << "before the window";
}

TEST(CoordinationDiagramTest, MakesRoomForTheWidestLabelOfTheCycleScale) {
  const struct {
    long long cycle;  // the longest cycle, and the top of the scale
    const char* top;
  } kCases[] = {{60, "60"}, {2000000000, "2000000000"}};
  for (const auto& test : kCases) {
    const std::string svg = Diagram(SignalRun({{0, "Green"}, {test.cycle, "Red"}}), 2 * test.cycle);
    const std::size_t scale = svg.find("<g class=\"cycle-scale\"");
    const std::size_t top = svg.find(std::string(">") + test.top + "</text>", scale);
    ASSERT_NE(std::string::npos, top) << test.top;
    // Labels end 6 pixels left of the plot; the caption takes the 34 pixels from the edge.
    const double label_end = NumberOf(svg, svg.rfind("<text", top), "x");
    EXPECT_GE(label_end - 6.4 * static_cast<double>(std::string(test.top).size()), 28) << test.top;
  }
}

// The tick labels of the first panel's time axis, then its caption.
std::vector<std::string> AxisTexts(const std::string& svg) {
  const std::size_t axis = svg.find("<g class=\"axis\"");
  const std::size_t end = svg.find("</g>", axis);
  std::vector<std::string> texts;
  for (std::size_t text = svg.find("<text ", axis); text < end;
       text = svg.find("<text ", text + 1)) {
    const std::size_t begin = svg.find('>', text) + 1;
    texts.push_back(svg.substr(begin, svg.find('<', begin) - begin));
  }
  return texts;
}

TEST(CoordinationDiagramTest, LabelsTheTimeAxisWithTheTimeOfDayWhenItIsKnown) {
  const struct {
    long long end;
    long long clock_start;
    const char* title;
    std::vector<std::string> first_ticks;
    const char* caption;
  } kCases[] = {
      {60, -1, "0 to 60 s", {"0", "10", "20"}, "seconds"},
      {7200, -1, "0:00:00 to 2:00:00", {"0:00", "0:05", "0:10"}, "h:mm"},
      {60, 7 * 3600 + 1800, "7:30:00 to 7:31:00", {"7:30:00", "7:30:10", "7:30:20"}, "h:mm:ss"},
      // Ticks fall on whole steps of the clock, not of the run.
      {7200, 7 * 3600 + 125, "7:02:05 to 9:02:05", {"7:05", "7:10", "7:15"}, "h:mm"},
  };
  for (const auto& test : kCases) {
    const std::string svg =
        Diagram(FixedCycles(test.end, 20, 12, 2), test.end, {}, {{0}, {0, -1, test.clock_start}});
    EXPECT_NE(std::string::npos, svg.find(std::string("Coordination diagram, ") + test.title))
        << test.title;
    const std::vector<std::string> texts = AxisTexts(svg);
    ASSERT_GT(texts.size(), 3u) << test.title;
    EXPECT_EQ(test.first_ticks, std::vector<std::string>(texts.begin(), texts.begin() + 3))
        << test.title;
    EXPECT_EQ(test.caption, texts.back()) << test.title;
  }
}

TEST(CoordinationDiagramTest, WritesTheArrivalsOnGreenOfTheFigures) {
  const RunLog log = FixedCycles(60, 20, 12, 2);
  const struct {
    std::size_t on_green;
    std::size_t events;
    long long figures_end;  // the window is the whole run, 0 to 60
    const char* label;      // null: none
  } kCases[] = {
      {226, 537, 60, "arrivals on green 42 % (226 of 537)"},
      {1, 8, 60, "arrivals on green 13 % (1 of 8)"},  // 12.5 rounds away from zero
      {0, 3, 60, "arrivals on green 0 % (0 of 3)"},
      {5, 5, 60, "arrivals on green 100 % (5 of 5)"},
      {0, 0, 60, nullptr},
      {3, 4, 80, "arrivals on green 75 % (3 of 4) from 0 to 80 s"},
  };
  for (const auto& test : kCases) {
    RunFigures figures;
    figures.end = test.figures_end;
    figures.streams.resize(1);
    figures.streams[0].arrivals_on_green = test.on_green;
    figures.streams[0].detector_events = test.events;
    const std::string svg = Diagram(log, 60, figures);
    const std::size_t label = svg.find("arrivals on green");
    if (!test.label) {
      EXPECT_EQ(std::string::npos, label) << test.events;
      continue;
    }
    ASSERT_NE(std::string::npos, label) << test.label;
    EXPECT_EQ(test.label, svg.substr(label, svg.find('<', label) - label));
  }
}

// Names that XML cannot hold as they are, and one longer than a label.
const char* const kHostileNames[] = {
    "<b>&amp;\"quoted\" 'apostrophe' ]]>",
    "bell\x07 escape\x1b delete\x7f next-line\xc2\x85 tab\t",
    "surrogate \xed\xa0\x80 overlong \xe0\x80\x80 beyond \xf4\x90\x80\x80 cut \xe2\x82",
    "a name of a stream so long that it cannot be shown whole above its panel",
};

TEST(CoordinationDiagramTest, EveryNameGivesWellFormedXml) {
  if (::access("/usr/bin/xmllint", X_OK) != 0) {
    GTEST_SKIP() << "/usr/bin/xmllint is missing: install Debian's libxml2-utils";
  }
  ScratchDirectory directory;
  std::vector<std::string> names(std::begin(kHostileNames), std::end(kHostileNames));
  const RunLog log = SignalRun({{0, "Red"}, {10, "Green"}, {20, "Amber"}}, {5}, names);
  CoordinationRequest request;
  for (std::size_t stream = 0; stream < names.size(); ++stream) request.streams.push_back(stream);
  const std::string svg = Diagram(log, 30, {}, request);
  directory.Write("pcd.svg", svg);
  EXPECT_EQ(0, RunShell("/usr/bin/xmllint --noout " + ShellWord(directory.File("pcd.svg")) + " 2>" +
                        ShellWord(directory.File("xmllint.err"))))
      << directory.Read("xmllint.err");
  for (const std::string& name : names) {
    EXPECT_NE(std::string::npos, svg.find("data-stream=\"" + XmlText(name) + "\"")) << name;
  }
  EXPECT_NE(std::string::npos, svg.find("\xe2\x80\xa6<title>" + XmlText(names.back()) + "</title>"))
      << "the cut name's tooltip";
}

TEST(CoordinationDiagramTest, FindsTheStreamsByTheirExactNames) {
  const RunLog log = SignalRun({{0, "Red"}}, {}, {"Main Street", "Side Street", "Main Street"});
  const struct {
    std::vector<std::string> names;
    std::vector<std::size_t> streams;
    const char* error;
  } kCases[] = {
      {{"Side Street", "Main Street"}, {1, 0}, nullptr},
      {{"side street"},
       {},
       "--stream 'side street' is no stream of the run; did you mean "
       "'Side Street'?"},
      {{"Main Street", "Elm Street"}, {}, "--stream 'Elm Street' is no stream of the run"},
  };
  for (const auto& test : kCases) {
    std::vector<std::size_t> streams;
    std::string error;
    const bool found = FindStreams(log, test.names, &streams, &error);
    EXPECT_EQ(test.error == nullptr, found) << test.names.back();
    if (test.error) {
      EXPECT_EQ(test.error, error);
    } else {
      EXPECT_EQ(test.streams, streams);
    }
  }
}

// Arrivals about every `gap` seconds from 0 to `end`, a fixed pseudo-random series.
std::vector<long long> BusyArrivals(long long end, long long gap) {
  std::vector<long long> arrivals;
  unsigned long long state = 12345;
  for (long long time = 0; time < end;) {
    arrivals.push_back(time);
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    time += static_cast<long long>((state >> 33) % static_cast<unsigned long long>(2 * gap));
  }
  return arrivals;
}

// Cycles whose lengths vary from 60 to 119 s, as an actuated controller's do.
RunLog ActuatedCycles(long long end, const std::vector<long long>& arrivals) {
  std::vector<Change> changes = {{0, "Red"}};
  for (long long start = 0, cycle = 0; start < end; start += 60 + cycle * 37 % 60, ++cycle) {
    const long long length = 60 + cycle * 37 % 60;
    if (start > 0) changes.push_back({start, "Red"});
    if (start + length / 2 < end) changes.push_back({start + length / 2, "Green"});
    if (start + length - 4 < end) changes.push_back({start + length - 4, "Amber"});
  }
  return SignalRun(changes, arrivals);
}

TEST(CoordinationDiagramTest, GrowsWithThePictureNotWithTheRun) {
  const long long day = 86400;
  const std::string one = Diagram(ActuatedCycles(day, BusyArrivals(day, 3)), day);
  const std::string ten = Diagram(ActuatedCycles(10 * day, BusyArrivals(10 * day, 3)), 10 * day);
  EXPECT_LT(ten.size(), 1u << 20) << "bytes for ten days";
  EXPECT_LT(ten.size(), one.size() * 3 / 2) << one.size() << " bytes for one day";
  EXPECT_NE(std::string::npos, ten.find("cycles narrower than a pixel"));
  // So many arrivals on one plot get thinner dots, so that the bands show between them.
  const auto dot_width = [](const std::string& svg) {
    return NumberOf(svg, svg.find("<path class=\"arrivals\""), "stroke-width");
  };
  EXPECT_EQ(3, dot_width(Diagram(ActuatedCycles(3600, BusyArrivals(3600, 3)), 3600)));
  EXPECT_LT(dot_width(ten), 2);
  EXPECT_GE(dot_width(ten), 1.2);
}

// The colour of a pixel, judged loosely so that anti-aliasing does not matter.
std::string Colour(const png_byte* pixel) {
  if (!pixel) return "outside";
  const int red = pixel[0], green = pixel[1], blue = pixel[2];
  if (red < 90 && green < 90 && blue < 90) return "ink";
  if (red > 245 && green > 245 && blue > 245) return "white";
  if (green > 110 && green > red + 50 && green > blue + 50) return "green";
  if (red > 200 && green > 120 && green < red && blue < 90) return "amber";
  if (red > 230 && green > 180 && blue > 180 && red > green + 20) return "pale red";
  return "other";
}

TEST(CoordinationDiagramTest, DrawsInABrowser) {
  const std::string chromium = FindChromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not on PATH: install Debian's chromium";
  // Cycles of 60 s turning red at 10, 70, ...: red 30 s, green 25 s, amber 5 s.
  const std::vector<long long> arrivals = {100, 121, 160};
  ScratchDirectory directory;
  const std::string svg = Diagram(FixedCycles(300, 60, 30, 5, arrivals), 300);
  Picture picture;
  ASSERT_TRUE(DrawInBrowser(chromium, directory, "pcd.svg", svg, &picture)) << "no screenshot";
  const Geometry geometry(svg, "N");
  const struct {
    double time;
    double second;
    const char* colour;
  } kPoints[] = {
      {100, 30, "ink"},  // the arrival at 100, second 30 of the cycle from 70
      {121, 51, "ink"},  // at 121, second 51
      {160, 30, "ink"},  // at 160, second 30 of the cycle from 130
      {85, 15, "pale red"}, {85, 45, "green"},  {85, 57.5, "amber"},
      {250, 5, "pale red"}, {150, 40, "green"}, {305, 5, "white"},  // after the end
  };
  for (const auto& point : kPoints) {
    EXPECT_EQ(point.colour, Colour(picture.At(geometry.X(point.time), geometry.Y(point.second))))
        << "at " << point.time << " s, second " << point.second;
  }
}

}  // namespace
}  // namespace junctra::tools
