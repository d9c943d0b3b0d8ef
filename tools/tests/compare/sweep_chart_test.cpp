// The sweep chart as data, from comparisons made here: each line's points where the
// panel's geometry says, one chart for several plans, the lowest delay per vehicle
// circled, and the chart as Chromium draws it.
#include "tools/compare/sweep_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tests/support/browser.h"
#include "tools/tests/support/scratch.h"
#include "tools/tests/support/svg_attributes.h"

namespace junctra::tools {
namespace {

Spread Known(double mean, double sd = 0) {
  Spread spread;
  spread.count = 1;
  spread.mean = mean;
  spread.sd = sd;
  return spread;
}

// A sweep of Side green's minimum green over 10, 20, 30 and 40 s, and optionally of
// Main green's over `others`, for `plans` on the streams Main Street and Side Street.
// Every figure is known; the delay per vehicle of plan p at the i-th point is
// `delays[p][i]` over all streams, and 1 and 2 s more on the streams. The mean wait is
// set far off, so that a chart of the wrong figure shows.
Comparison MakeComparison(const std::vector<std::string>& plans,
                          const std::vector<std::vector<double>>& delays,
                          const std::vector<long long>& others = {}) {
  Comparison comparison;
  comparison.plans = plans;
  comparison.streams = {"Main Street", "Side Street"};
  comparison.sweeps.push_back({Sweep::kGreen, "Side green", 10, 40, 10});
  if (!others.empty()) {
    comparison.sweeps.push_back({Sweep::kGreen, "Main green", others.front(), others.back(),
                                 others.size() > 1 ? others[1] - others[0] : 1});
  }
  for (long long value : {10, 20, 30, 40}) {
    if (others.empty()) comparison.points.push_back({value});
    for (long long other : others) comparison.points.push_back({value, other});
  }
  comparison.cells.assign(plans.size(), std::vector<Cell>(comparison.points.size()));
  for (std::size_t plan = 0; plan < plans.size(); ++plan) {
    for (std::size_t point = 0; point < comparison.points.size(); ++point) {
      Cell& cell = comparison.cells[plan][point];
      cell.ran = true;
      const double delay = delays[plan][point];
      cell.summary.all.delay_per_vehicle = Known(delay);
      cell.summary.all.mean_wait = Known(500);
      for (double more : {1.0, 2.0}) {
        FigureRow row;
        row.delay_per_vehicle = Known(delay + more);
        row.mean_wait = Known(500);
        cell.summary.streams.push_back(row);
      }
    }
  }
  return comparison;
}

std::string Chart(const Comparison& comparison) {
  std::ostringstream svg;
  WriteSweepChart(comparison, svg);
  return svg.str();
}

// A panel's geometry from its data- attributes: from a pixel back to a value and a figure.
struct PanelGeometry {
  PanelGeometry(const std::string& svg, std::size_t panel)
      : left(NumberOf(svg, panel, "data-left")),
        bottom(NumberOf(svg, panel, "data-top") + NumberOf(svg, panel, "data-height")),
        x_from(NumberOf(svg, panel, "data-x-from")),
        x_scale(NumberOf(svg, panel, "data-x-scale")),
        y_scale(NumberOf(svg, panel, "data-y-scale")) {}
  double Value(double x) const { return x_from + (x - left) / x_scale; }
  double Figure(double y) const { return (bottom - y) / y_scale; }
  double X(double value) const { return left + (value - x_from) * x_scale; }
  double Y(double figure) const { return bottom - figure * y_scale; }

  double left, bottom, x_from, x_scale, y_scale;
};

std::vector<std::size_t> Panels(const std::string& svg) {
  std::vector<std::size_t> panels;
  for (std::size_t at = svg.find("<g class=\"panel\""); at != std::string::npos;
       at = svg.find("<g class=\"panel\"", at + 1)) {
    panels.push_back(at);
  }
  return panels;
}

// The points drawn on each line of the panel at `panel`, by "plan/series", as (value,
// figure), and each line's colour.
struct Line {
  std::string colour;
  std::vector<std::pair<double, double>> points;
};

std::map<std::string, Line> Lines(const std::string& svg, std::size_t panel) {
  const PanelGeometry geometry(svg, panel);
  const std::size_t end = svg.find("<g class=\"panel\"", panel + 1);
  std::map<std::string, Line> lines;
  for (std::size_t series = svg.find("<g class=\"series\"", panel); series < end;
       series = svg.find("<g class=\"series\"", series + 1)) {
    Line& line = lines[AttributeOf(svg, series, "data-plan") + "/" +
                       AttributeOf(svg, series, "data-series")];
    const std::size_t series_end = svg.find("</g>", series);
    for (std::size_t circle = svg.find("<circle", series); circle < series_end;
         circle = svg.find("<circle", circle + 1)) {
      line.colour = AttributeOf(svg, circle, "fill");
      line.points.push_back({geometry.Value(NumberOf(svg, circle, "cx")),
                             geometry.Figure(NumberOf(svg, circle, "cy"))});
    }
  }
  return lines;
}

void ExpectPoints(const std::vector<std::pair<double, double>>& expected, const Line& line,
                  const std::string& name) {
  ASSERT_EQ(expected.size(), line.points.size()) << name;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(expected[i].first, line.points[i].first, 0.05) << name << " point " << i;
    EXPECT_NEAR(expected[i].second, line.points[i].second, 0.05) << name << " point " << i;
  }
}

TEST(SweepChartTest, DrawsTheDelayPerVehicleOfEachStreamAndAllOfOnePlan) {
  const std::string svg = Chart(MakeComparison({"base"}, {{30, 22.5, 25, 41}}));
  const std::vector<std::size_t> panels = Panels(svg);
  ASSERT_EQ(1u, panels.size());
  const std::map<std::string, Line> lines = Lines(svg, panels[0]);
  ASSERT_EQ(3u, lines.size());
  ExpectPoints({{10, 30}, {20, 22.5}, {30, 25}, {40, 41}}, lines.at("base/all streams"),
               "all streams");
  ExpectPoints({{10, 31}, {20, 23.5}, {30, 26}, {40, 42}}, lines.at("base/Main Street"),
               "Main Street");
  ExpectPoints({{10, 32}, {20, 24.5}, {30, 27}, {40, 43}}, lines.at("base/Side Street"),
               "Side Street");
  EXPECT_EQ("#222", lines.at("base/all streams").colour) << "all streams in ink";
  EXPECT_NE(lines.at("base/Main Street").colour, lines.at("base/Side Street").colour);

  const std::size_t lowest = svg.find("<g class=\"lowest\"");
  ASSERT_NE(std::string::npos, lowest);
  EXPECT_EQ("20", AttributeOf(svg, lowest, "data-value"));
  EXPECT_NE(std::string::npos,
            svg.find(">Lowest delay per vehicle over all streams: 22.5 s at 20 s</text>"));
  EXPECT_NE(std::string::npos, svg.find(">Delay per vehicle, plan base (the lowest circled)<"));
  EXPECT_NE(std::string::npos, svg.find(">delay per vehicle (s)<"));
}

TEST(SweepChartTest, DrawsSeveralPlansInOneChartAColourEach) {
  const std::string svg =
      Chart(MakeComparison({"base", "long side", "short side"},
                           {{30, 22, 25, 41}, {28, 26, 19.96, 24}, {35, 30, 29, 28}}));
  const std::vector<std::size_t> panels = Panels(svg);
  ASSERT_EQ(1u, panels.size()) << "one chart for every plan";
  const std::map<std::string, Line> lines = Lines(svg, panels[0]);
  ASSERT_EQ(9u, lines.size());
  ExpectPoints({{10, 28}, {20, 26}, {30, 19.96}, {40, 24}}, lines.at("long side/all streams"),
               "long side");
  ExpectPoints({{10, 36}, {20, 31}, {30, 30}, {40, 29}}, lines.at("short side/Main Street"),
               "short side, Main Street");
  // A colour per plan, shared by its streams' lines.
  const std::string base = lines.at("base/all streams").colour;
  const std::string long_side = lines.at("long side/all streams").colour;
  const std::string short_side = lines.at("short side/all streams").colour;
  EXPECT_NE(base, long_side);
  EXPECT_NE(base, short_side);
  EXPECT_NE(long_side, short_side);
  EXPECT_EQ(long_side, lines.at("long side/Side Street").colour);

  // The lowest of all plans is circled and named with its plan; 19.96 shows as 20.0.
  const std::size_t lowest = svg.find("<g class=\"lowest\"");
  ASSERT_NE(std::string::npos, lowest);
  EXPECT_EQ("long side", AttributeOf(svg, lowest, "data-plan"));
  EXPECT_EQ("30", AttributeOf(svg, lowest, "data-value"));
  EXPECT_NE(std::string::npos,
            svg.find(">Lowest delay per vehicle over all streams: 20.0 s, plan long side at 30 "
                     "s</text>"));
  EXPECT_NE(std::string::npos, svg.find(">Delay per vehicle, 3 plans (the lowest circled)<"));
  for (const char* key : {">base<", ">long side<", ">short side<", ">Main Street<"}) {
    EXPECT_NE(std::string::npos, svg.find(key, svg.find("<g class=\"legend\""))) << key;
  }
}

TEST(SweepChartTest, EachValueOfTheOtherSweepsHasAPanelOfEveryPlan) {
  // Points in the comparison's order: the first sweep's value changing slowest.
  const std::string svg = Chart(MakeComparison(
      {"a", "b"}, {{10, 11, 20, 21, 30, 31, 40, 41}, {15, 16, 25, 26, 35, 36, 45, 46}}, {5, 10}));
  const std::vector<std::size_t> panels = Panels(svg);
  ASSERT_EQ(2u, panels.size());
  const struct {
    const char* title;
    std::vector<std::pair<double, double>> a;
    std::vector<std::pair<double, double>> b;
  } kPanels[] = {
      {"Delay per vehicle, 2 plans, Main green: green 5 s (the lowest circled)",
       {{10, 10}, {20, 20}, {30, 30}, {40, 40}},
       {{10, 15}, {20, 25}, {30, 35}, {40, 45}}},
      {"Delay per vehicle, 2 plans, Main green: green 10 s (the lowest circled)",
       {{10, 11}, {20, 21}, {30, 31}, {40, 41}},
       {{10, 16}, {20, 26}, {30, 36}, {40, 46}}},
  };
  for (std::size_t panel = 0; panel < panels.size(); ++panel) {
    const std::size_t title = svg.find("<text", panels[panel]);
    const std::size_t begin = svg.find('>', title) + 1;
    EXPECT_EQ(kPanels[panel].title, svg.substr(begin, svg.find('<', begin) - begin));
    const std::map<std::string, Line> lines = Lines(svg, panels[panel]);
    ExpectPoints(kPanels[panel].a, lines.at("a/all streams"), kPanels[panel].title);
    ExpectPoints(kPanels[panel].b, lines.at("b/all streams"), kPanels[panel].title);
  }
}

TEST(SweepChartTest, APointWithoutADelayBreaksItsLine) {
  Comparison comparison = MakeComparison({"a", "b"}, {{30, 20, 25, 41}, {28, 26, 24, 27}});
  comparison.cells[0][1].ran = false;                               // a did not run at 20
  comparison.cells[1][2].summary.all.delay_per_vehicle = Spread();  // b knows none at 30
  const std::string svg = Chart(comparison);
  const std::map<std::string, Line> lines = Lines(svg, Panels(svg)[0]);
  ExpectPoints({{10, 30}, {30, 25}, {40, 41}}, lines.at("a/all streams"), "a");
  ExpectPoints({{10, 28}, {20, 26}, {40, 27}}, lines.at("b/all streams"), "b");
  const std::size_t series = svg.find("data-plan=\"b\" data-series=\"all streams\"");
  const std::size_t end = svg.find("</g>", series);
  std::size_t paths = 0;
  for (std::size_t at = svg.find("<path", series); at < end; at = svg.find("<path", at + 1)) {
    ++paths;
  }
  EXPECT_EQ(2u, paths) << "a line on either side of the gap";
  EXPECT_EQ("a", AttributeOf(svg, svg.find("<g class=\"lowest\""), "data-plan"))
      << "the lowest among the points known: a's 25 at 30 s";

  // With no delay known anywhere nothing is circled, and the chart says why it is empty.
  for (auto& plan : comparison.cells) {
    for (Cell& cell : plan) cell.ran = false;
  }
  const std::string empty = Chart(comparison);
  EXPECT_EQ(std::string::npos, empty.find("<g class=\"lowest\""));
  EXPECT_NE(std::string::npos, empty.find(">No run gave a delay per vehicle to draw<"));
}

TEST(SweepChartTest, WritesEveryNameAsXml) {
  Comparison comparison = MakeComparison({"<a & \"b\">", "c\x01"}, {{1, 2, 3, 4}, {4, 3, 2, 1}});
  comparison.streams = {"'x' & y", "z\xff"};
  comparison.sweeps[0].phase = "<phase>";
  const std::string svg = Chart(comparison);
  for (const char* xml : {"data-plan=\"&lt;a &amp; &quot;b&quot;&gt;\"", "data-plan=\"c\ufffd\"",
                          "data-series=\"&apos;x&apos; &amp; y\"", "data-series=\"z\ufffd\"",
                          "phase '&lt;phase&gt;' (s)"}) {
    EXPECT_NE(std::string::npos, svg.find(xml)) << xml;
  }
  EXPECT_EQ(std::string::npos, svg.find("<a ")) << "no name is markup";
  EXPECT_EQ(std::string::npos, svg.find('\x01'));
}

// A pixel's colour, loosely: "ink", "blue", "orange", "white" or "other".
std::string Colour(const png_byte* pixel) {
  if (!pixel) return "outside";
  const int red = pixel[0], green = pixel[1], blue = pixel[2];
  if (red < 90 && green < 90 && blue < 90) return "ink";
  if (blue > red + 60 && blue > green + 20) return "blue";
  if (red > green + 40 && green > blue + 40) return "orange";
  if (red > 235 && green > 235 && blue > 235) return "white";
  return "other";
}

TEST(SweepChartTest, DrawsInABrowser) {
  const std::string chromium = FindChromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not on PATH: the chart is not drawn";
  // Two plans far apart, so that each plan's all-streams line stands clear of the other's
  // lines; their streams lie 1 and 2 s above.
  const Comparison comparison = MakeComparison({"a", "b"}, {{10, 8, 9, 12}, {30, 28, 22, 26}});
  ScratchDirectory directory;
  const std::string svg = Chart(comparison);
  Picture picture;
  ASSERT_TRUE(DrawInBrowser(chromium, directory, "sweep.svg", svg, &picture)) << "no screenshot";
  const PanelGeometry geometry(svg, Panels(svg)[0]);
  const std::map<std::string, Line> lines = Lines(svg, Panels(svg)[0]);
  // The first plan's colour is the palette's blue, the second's its orange.
  for (const auto& plan : {std::make_pair("a", "blue"), std::make_pair("b", "orange")}) {
    for (const auto& point : lines.at(std::string(plan.first) + "/all streams").points) {
      EXPECT_EQ(plan.second,
                Colour(picture.At(geometry.X(point.first), geometry.Y(point.second) + 1)))
          << plan.first << " at " << point.first;
    }
  }
  // The circle around the lowest, a's 8 s at 20 s, 8 pixels out, is ink: below and to the
  // left, clear of the lines and of the dashed line down from it.
  bool circled = false;
  for (double radius : {7.0, 8.0, 9.0}) {
    const double step = radius / std::sqrt(2.0);
    circled = circled || Colour(picture.At(geometry.X(20) - step, geometry.Y(8) + step)) == "ink";
  }
  EXPECT_TRUE(circled) << "no circle";
  EXPECT_EQ("white", Colour(picture.At(geometry.X(35), geometry.Y(17)))) << "between the plans";
}

}  // namespace
}  // namespace junctra::tools
