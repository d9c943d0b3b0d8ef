#include "tools/lib/drawing/time_axis.h"

#include <algorithm>
#include <ostream>

#include "tools/lib/drawing/svg_style.h"
#include "tools/lib/text/clock_time.h"

namespace junctra::tools {

namespace {

const double kMinPlotWidth = 600;
const double kMaxPlotWidth = 1600;
const double kPixelsPerSecond = 10;  // for short runs, until the widest plot is reached
const double kMinTickSpacing = 64;
const double kLabelGap = 6;  // the least room between two tick labels
const long long kHour = 3600;
const long long kDay = 24 * kHour;

// The smallest step whose ticks lie `spacing` pixels apart: 1, 2 or 5 times a power of ten
// seconds, or on a clock a step that divides the minute, the hour or the day, and beyond
// a day 1, 2 or 5 times a power of ten days.
long long RoundStep(double pixels_per_second, bool clock, double spacing) {
  static const long long kClockSteps[] = {1,   2,   5,    10,   15,   30,    60,    120,  300,
                                          600, 900, 1800, 3600, 7200, 10800, 21600, 43200};
  if (clock) {
    for (long long step : kClockSteps) {
      if (static_cast<double>(step) * pixels_per_second >= spacing) return step;
    }
  }
  const double smallest = clock ? static_cast<double>(kDay) : 1;
  return static_cast<long long>(NiceStep(pixels_per_second, spacing, smallest));
}

// The step of the axis's ticks: the smallest round step that leaves kMinTickSpacing between
// ticks, or more where the labels are wider, as they are on a run of thousands of years.
// The latest time has the widest label.
long long TickStep(const TimeAxis& axis, const TimeLabels& labels) {
  double spacing = kMinTickSpacing;
  for (;;) {
    const long long step = RoundStep(axis.pixels_per_second, labels.Clock(), spacing);
    const double widest =
        kSmallLabelCharWidth * static_cast<double>(labels.Tick(axis.to, step % 60 != 0).size()) +
        kLabelGap;
    if (static_cast<double>(step) * axis.pixels_per_second >= widest) return step;
    // Beyond the largest round step, one step over the whole axis: a tick or two.
    if (spacing >= widest) return std::max(step, axis.to - axis.from);
    spacing = widest;
  }
}

}  // namespace

TimeLabels::TimeLabels(long long run_seconds, long long clock_start)
    : f_clock(clock_start >= 0 || run_seconds > kHour), f_clock_start(std::max(clock_start, 0LL)) {}

long long TimeLabels::OnClock(long long seconds) const {
  // Beyond the latest time a clock shows, the label stays at it rather than wrap.
  if (seconds > kLatestClockTime - f_clock_start) return kLatestClockTime;
  return f_clock_start + seconds;
}

std::string TimeLabels::Tick(long long seconds, bool with_seconds) const {
  return f_clock ? FormatClockTime(OnClock(seconds), with_seconds) : std::to_string(seconds);
}

std::string TimeLabels::Span(long long from, long long to) const {
  return Tick(from, true) + " to " + Tick(to, true) + (f_clock ? "" : " s");
}

double PlotWidth(long long seconds) {
  const double length = static_cast<double>(std::max(seconds, 1LL));
  return std::min(std::max(length * kPixelsPerSecond, kMinPlotWidth), kMaxPlotWidth);
}

void WriteTimeAxis(const TimeAxis& axis, const TimeLabels& labels, std::ostream& out) {
  const long long step = TickStep(axis, labels);
  const bool with_seconds = step % 60 != 0;
  // The first tick at or after the axis's start that falls on a whole step of the clock.
  const long long offset = labels.OnClock(axis.from) % step;
  long long first = axis.from + (offset == 0 ? 0 : step - offset);
  const auto x = [&](long long time) {
    return axis.left + static_cast<double>(time - axis.from) * axis.pixels_per_second;
  };
  out << "<g class=\"axis\" font-size=\"" << kSmallFontSize << "\" text-anchor=\"middle\" fill=\""
      << kAxisColour << "\">\n";
  for (long long tick = first; tick <= axis.to; tick += step) {
    const double at = x(tick);
    out << "<line" << SvgAttribute("x1", at) << SvgAttribute("y1", axis.grid_top)
        << SvgAttribute("x2", at) << SvgAttribute("y2", axis.y) << " stroke=\"" << kGridColour
        << "\"/>";
    out << "<line" << SvgAttribute("x1", at) << SvgAttribute("y1", axis.y) << SvgAttribute("x2", at)
        << SvgAttribute("y2", axis.y + 5) << " stroke=\"" << kAxisColour << "\"/>";
    out << "<text" << SvgAttribute("x", at) << SvgAttribute("y", axis.y + 17) << ">"
        << labels.Tick(tick, with_seconds) << "</text>\n";
    if (tick > axis.to - step) break;  // no overflow past the largest time
  }
  const double right = axis.left + axis.width;
  out << "<line" << SvgAttribute("x1", axis.left) << SvgAttribute("y1", axis.y)
      << SvgAttribute("x2", right) << SvgAttribute("y2", axis.y) << " stroke=\"" << kAxisColour
      << "\"/>\n";
  out << "<text" << SvgAttribute("x", right) << SvgAttribute("y", axis.y + 32)
      << " text-anchor=\"end\">"
      << (labels.Clock() ? (with_seconds ? "h:mm:ss" : "h:mm") : "seconds") << "</text>\n</g>\n";
}

}  // namespace junctra::tools
