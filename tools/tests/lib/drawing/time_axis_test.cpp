// The time axis every drawing of a run shares: how times are told, the plot's width, and
// the ticks, their steps and their labels.
#include "tools/lib/drawing/time_axis.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/lib/drawing/svg_style.h"
#include "tools/lib/text/clock_time.h"
#include "tools/tests/support/svg_attributes.h"

namespace junctra::tools {
namespace {

struct Tick {
  double x;
  std::string label;
};

// The ticks that `axis` draws, with their labels, in order; its caption in *caption.
std::vector<Tick> Ticks(const TimeAxis& axis, const TimeLabels& labels, std::string* caption) {
  std::ostringstream out;
  WriteTimeAxis(axis, labels, out);
  const std::string svg = out.str();
  std::vector<Tick> ticks;
  for (std::size_t at = svg.find("<text"); at != std::string::npos;
       at = svg.find("<text", at + 1)) {
    const std::size_t text = svg.find('>', at) + 1;
    const std::string label = svg.substr(text, svg.find('<', text) - text);
    if (AttributeOf(svg, at, "text-anchor") == "end") {
      *caption = label;
      continue;
    }
    ticks.push_back({NumberOf(svg, at, "x"), label});
  }
  return ticks;
}

// The axis a diagram draws under a plot of a whole run of `seconds` from `left`.
TimeAxis WholeRunAxis(long long seconds) {
  TimeAxis axis;
  axis.to = seconds;
  axis.left = 100;
  axis.width = PlotWidth(seconds);
  axis.pixels_per_second = axis.width / static_cast<double>(seconds);
  axis.grid_top = 40;
  axis.y = 300;
  return axis;
}

TEST(TimeLabelsTest, TellsShortRunsInSecondsAndLongOrDatedRunsOnTheClock) {
  const struct {
    long long run_seconds;
    long long clock_start;
    bool clock;
    long long second;
    bool with_seconds;
    const char* tick;
    const char* span;  // of 600 to 1200
  } kCases[] = {
      {3600, -1, false, 75, true, "75", "600 to 1200 s"},  // an hour is still in seconds
      {3601, -1, true, 75, true, "0:01:15", "0:10:00 to 0:20:00"},
      {3601, -1, true, 3600, false, "1:00", "0:10:00 to 0:20:00"},
      {60, 8 * 3600, true, 30, true, "8:00:30", "8:10:00 to 8:20:00"},  // a time of day
      {60, 0, true, 0, false, "0:00", "0:10:00 to 0:20:00"},            // midnight is known
      {3 * 86400, -1, true, 50 * 3600 + 59, false, "50:00", "0:10:00 to 0:20:00"},
  };
  for (const auto& test : kCases) {
    const TimeLabels labels(test.run_seconds, test.clock_start);
    EXPECT_EQ(test.clock, labels.Clock()) << test.run_seconds;
    EXPECT_EQ(test.tick, labels.Tick(test.second, test.with_seconds)) << test.run_seconds;
    EXPECT_EQ(test.span, labels.Span(600, 1200)) << test.run_seconds;
  }
}

TEST(TimeLabelsTest, AClockStaysAtItsLatestTimeRatherThanWrap) {
  const TimeLabels labels(60, 3600);
  EXPECT_EQ(3600 + 59, labels.OnClock(59));
  EXPECT_EQ(kLatestClockTime, labels.OnClock(kLatestClockTime - 3600));
  EXPECT_EQ(kLatestClockTime, labels.OnClock(kLatestClockTime));
  EXPECT_EQ(FormatClockTime(kLatestClockTime, true), labels.Tick(kLatestClockTime, true));
}

TEST(PlotWidthTest, TakesTenPixelsASecondBetweenItsBounds) {
  const struct {
    long long seconds;
    double width;
  } kCases[] = {{0, 600}, {1, 600}, {60, 600}, {61, 610}, {159, 1590}, {160, 1600}, {86400, 1600}};
  for (const auto& test : kCases) EXPECT_EQ(test.width, PlotWidth(test.seconds)) << test.seconds;
}

// Each run's ticks lie a round step apart, the smallest that leaves 64 pixels between
// them, and on a clock they fall on whole steps of the time of day.
TEST(TimeAxisTest, StepsTheTicksByTheRunsLength) {
  const struct {
    long long seconds;
    long long clock_start;
    long long step;
    const char* first;  // label
    const char* last;
    const char* caption;
  } kCases[] = {
      {60, -1, 10, "0", "60", "seconds"},
      {600, -1, 50, "0", "600", "seconds"},
      {3600, -1, 200, "0", "3600", "seconds"},
      {3601, -1, 300, "0:00", "1:00", "h:mm"},
      {600, 29000, 30, "8:03:30", "8:13:00", "h:mm:ss"},  // from 8:03:20, on the half minute
      {86400, -1, 3600, "0:00", "24:00", "h:mm"},
      {3 * 86400, -1, 3 * 3600, "0:00", "72:00", "h:mm"},
      {40 * 86400, -1, 2 * 86400, "0:00", "960:00", "h:mm"},  // beyond a day, whole days
  };
  for (const auto& test : kCases) {
    const TimeAxis axis = WholeRunAxis(test.seconds);
    std::string caption;
    const std::vector<Tick> ticks =
        Ticks(axis, TimeLabels(test.seconds, test.clock_start), &caption);
    ASSERT_GE(ticks.size(), 2u) << test.seconds;
    EXPECT_EQ(test.first, ticks.front().label) << test.seconds;
    EXPECT_EQ(test.last, ticks.back().label) << test.seconds;
    EXPECT_EQ(test.caption, caption) << test.seconds;
    for (std::size_t tick = 1; tick < ticks.size(); ++tick) {
      EXPECT_NEAR(static_cast<double>(test.step) * axis.pixels_per_second,
                  ticks[tick].x - ticks[tick - 1].x, 0.02)
          << test.seconds << ", tick " << tick;
    }
    EXPECT_LE(ticks.back().x, axis.left + axis.width + 0.01) << test.seconds;
  }
}

// However long the run, however its clock starts, a label ends before the next begins:
// a step too fine for its labels' width is never taken.
TEST(TimeAxisTest, NoTwoLabelsOverlap) {
  std::vector<long long> lengths = {kLatestClockTime};
  for (long long seconds = 10; seconds <= kLatestClockTime / 7; seconds *= 7) {
    lengths.push_back(seconds);
  }
  for (long long seconds : lengths) {
    for (long long clock_start : {-1LL, 0LL, 86399LL, 123456789LL}) {
      const TimeAxis axis = WholeRunAxis(seconds);
      std::string caption;
      const std::vector<Tick> ticks = Ticks(axis, TimeLabels(seconds, clock_start), &caption);
      ASSERT_FALSE(ticks.empty()) << seconds;
      for (std::size_t tick = 1; tick < ticks.size(); ++tick) {
        // Labels are centred on their tick.
        const double room =
            kSmallLabelCharWidth *
            static_cast<double>(ticks[tick - 1].label.size() + ticks[tick].label.size()) / 2;
        EXPECT_GT(ticks[tick].x - ticks[tick - 1].x, room + 4)
            << seconds << " s from " << clock_start << ": " << ticks[tick - 1].label << ", "
            << ticks[tick].label;
      }
    }
  }
}

TEST(TimeAxisTest, DrawsAGridLineATickAndALabelAtEachStepAndTheCaptionAtTheRight) {
  TimeAxis axis = WholeRunAxis(60);
  axis.from = 20;
  axis.to = 60;
  axis.pixels_per_second = 15;
  axis.width = 600;
  std::ostringstream out;
  WriteTimeAxis(axis, TimeLabels(60, -1), out);
  const std::string svg = out.str();
  // From 20 every 5 s: 20 to 60, nine ticks from x 100 to 700.
  const std::size_t first = svg.find("<line");
  EXPECT_EQ(100, NumberOf(svg, first, "x1"));
  EXPECT_EQ(40, NumberOf(svg, first, "y1")) << "the grid line goes up to the grid's top";
  EXPECT_EQ(300, NumberOf(svg, first, "y2"));
  const std::size_t mark = svg.find("<line", first + 1);
  EXPECT_EQ(300, NumberOf(svg, mark, "y1"));
  EXPECT_EQ(305, NumberOf(svg, mark, "y2"));
  const std::size_t label = svg.find("<text", mark);
  EXPECT_EQ(317, NumberOf(svg, label, "y"));
  EXPECT_EQ(0u, svg.compare(svg.find('>', label) + 1, 3, "20<"));
  std::string caption;
  const std::vector<Tick> ticks = Ticks(axis, TimeLabels(60, -1), &caption);
  ASSERT_EQ(9u, ticks.size());
  EXPECT_EQ(700, ticks.back().x);
  EXPECT_EQ("60", ticks.back().label);
  const std::size_t end = svg.find("text-anchor=\"end\"");
  const std::size_t caption_at = svg.rfind("<text", end);
  EXPECT_EQ(700, NumberOf(svg, caption_at, "x"));
  EXPECT_EQ(332, NumberOf(svg, caption_at, "y"));
}

}  // namespace
}  // namespace junctra::tools
