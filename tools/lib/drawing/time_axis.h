#ifndef JUNCTRA_TOOLS_LIB_DRAWING_TIME_AXIS_H
#define JUNCTRA_TOOLS_LIB_DRAWING_TIME_AXIS_H

#include <iosfwd>
#include <string>

namespace junctra::tools {

// The time axis that every drawing of a run shares, so that a coordination diagram beside
// a timing diagram of the same run reads with the same scale, ticks and time labels.

// How a drawing writes the times of a run. A run of an hour or less is told in seconds
// ("0 to 60 s"); a longer one in clock times from 0:00 at its second 0 ("1:00:00"). When
// the time of day of second 0 is known, every time is a time of day, however short the
// run. Hours go past 23 on a run that lasts days, as everywhere in the tools.
class TimeLabels {
 public:
  // `run_seconds` is the run's length; `clock_start` the time of day of its second 0 in
  // seconds, negative when it is not known.
  TimeLabels(long long run_seconds, long long clock_start);

  // Whether times are clock times rather than seconds.
  bool Clock() const { return f_clock; }
  // The time `seconds` of the run as a tick label: seconds, or h:mm (h:mm:ss when
  // `with_seconds`) on a clock.
  std::string Tick(long long seconds, bool with_seconds) const;
  // "10 to 50 s", or on a clock "1:00:00 to 1:10:00": how a title or a tooltip names a
  // stretch of the run.
  std::string Span(long long from, long long to) const;
  // The time of day, in seconds, that the run's second `seconds` shows on a clock axis.
  long long OnClock(long long seconds) const;

 private:
  bool f_clock;
  long long f_clock_start;  // 0 when no time of day is known
};

// The width of a plot of `seconds` of a run: 10 pixels a second for a short stretch, at
// least 600 and at most 1600 pixels, a whole number.
double PlotWidth(long long seconds);

// A time axis under a plot `width` pixels wide from `left`, whose time runs from `from`
// seconds of the run at `pixels_per_second`, with ticks up to `to` and grid lines up to
// `grid_top`. Its members are given in this order.
struct TimeAxis {
  long long from = 0;
  long long to = 0;
  double left = 0;
  double width = 0;
  double pixels_per_second = 1;
  double grid_top = 0;
  double y = 0;  // the axis line; the tick labels and the caption go under it
};

// Writes `axis` as a <g class="axis">: a grid line, a tick and a label at every step
// (the smallest that leaves room for the labels: a step that divides the minute, the hour
// or the day on a clock, aligned with the clock; 1, 2 or 5 times a power of ten seconds
// otherwise, or days beyond a day), the
// axis line, and its caption ("seconds", "h:mm" or "h:mm:ss") at its right end, 32 pixels
// under it.
void WriteTimeAxis(const TimeAxis& axis, const TimeLabels& labels, std::ostream& out);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_DRAWING_TIME_AXIS_H
