#include "tools/lib/drawing/coordination_diagram.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "tools/lib/drawing/svg_style.h"
#include "tools/lib/drawing/time_axis.h"
#include "tools/lib/text/decimal.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/lib/text/name_index.h"

namespace junctra::tools {

namespace {

// The ticks of the run's clock in a second: junctra's runs tick in whole seconds, a
// controller's log as finely as its times. Every time the drawing reads (the headings, the
// detections, the end, the window and the figures' span) is in ticks, and becomes seconds
// only through this.
long long TicksPerSecond(const RunLog& log) { return log.ticks_per_second; }

const double kTitleBand = 34;
const double kHeadingBand = 26;  // the stream's name and its arrivals on green
const double kPlotLeft = 66;     // room for the cycle's scale and its caption, at least
const double kCaptionRoom = 34;  // left of the scale's labels: its caption, turned upright
const int kPlotHeight = 240;
const double kAxisBand = 44;  // the time axis's labels and caption under the plot
const double kPanelGap = 10;
const double kLegendBand = 34;
const double kRightMargin = 44;    // room for the last time label
const double kDotWidth = 3;        // while the dots leave most of the plot clear
const double kThinnestDot = 1.2;   // for the densest arrivals
const double kDotCoverage = 0.25;  // of the plot, that the dots may cover at most
const double kMinCycleTickSpacing = 28;
const std::size_t kLongestStreamLabel = 60;
const double kRedOpacity = 0.2;  // red is the ground the green band stands out from

// One stretch of a stream's signal in one colour (SignalSetting::eFaceState), flashing
// or not, in ticks.
struct Interval {
  long long from;
  long long to;
  int colour;
};

// One cycle of a stream, from a turn to red to the next one: the first cycle starts with
// the run and the last ends with it. It holds intervals [first, last).
struct Cycle {
  long long start;
  long long end;
  std::size_t first;
  std::size_t last;
};

struct StreamCycles {
  std::vector<Interval> intervals;  // in time order, end to end, none empty
  std::vector<Cycle> cycles;        // in time order, end to end
};

StreamCycles CyclesOf(const RunLog& log, std::size_t stream, long long end) {
  StreamCycles signal;
  std::vector<Interval>& intervals = signal.intervals;
  for (std::size_t index = 0; index < log.headings.size(); ++index) {
    const long long from = log.headings[index].time;
    const long long to = index + 1 < log.headings.size() ? log.headings[index + 1].time : end;
    if (to <= from) continue;
    const int colour = log.headings[index].settings[stream].GetState();
    if (!intervals.empty() && intervals.back().colour == colour) {
      intervals.back().to = to;
    } else {
      intervals.push_back({from, to, colour});
    }
  }
  for (std::size_t index = 0; index < intervals.size(); ++index) {
    const bool turns_red = index > 0 && intervals[index].colour == SignalSetting::ecRed;
    if (signal.cycles.empty() || turns_red) {
      signal.cycles.push_back({intervals[index].from, intervals[index].to, index, index});
    }
    signal.cycles.back().end = intervals[index].to;
    signal.cycles.back().last = index + 1;
  }
  return signal;
}

// A vertical run of pixels of one colour in a column, rows counted from the plot's foot.
struct PixelRun {
  int colour;
  int from;
  int to;
};

bool operator==(const PixelRun& a, const PixelRun& b) {
  return a.colour == b.colour && a.from == b.from && a.to == b.to;
}

// The plot of one stream, `columns` by kPlotHeight pixels: what its cycles paint and where
// its arrivals fall. `start` is the time at the plot's left edge, in ticks; the pixels'
// size is given in ticks of the run and of the cycle.
class Plot {
 public:
  Plot(const StreamCycles& signal, long long start, double ticks_per_pixel, int columns,
       double rows_per_tick)
      : f_signal(signal),
        f_start(start),
        f_ticks_per_pixel(ticks_per_pixel),
        f_columns(columns),
        f_rows_per_tick(rows_per_tick),
        f_weights(3 * kPlotHeight),
        f_spans(3 * (kPlotHeight + 1)) {}

  // Appends the bands, column by column, to the path of each colour, with the plot's
  // left edge at `left` and its foot at `bottom`. True when some column held cycles
  // narrower than a pixel.
  bool PaintBands(double left, double bottom, std::string paths[3]);
  // The path of the dots of `arrivals`, times in ticks within the plot, and in *pixels
  // the number of pixels they fall on.
  std::string Dots(const std::vector<long long>& arrivals, double left, double bottom,
                   std::size_t* pixels) const;

 private:
  double Offset(long long time) const { return static_cast<double>(time - f_start); }
  void Clear();
  void AddCycle(const Cycle& cycle, double weight);
  void AddSpan(int colour, double from, double to, double weight);
  std::vector<PixelRun> Resolve();
  void Flush(int from, int to, const std::vector<PixelRun>& runs, double left, double bottom,
             std::string paths[3]) const;

  const StreamCycles& f_signal;
  long long f_start;
  double f_ticks_per_pixel;
  int f_columns;
  double f_rows_per_tick;
  // The column being painted: each colour's share of each pixel, by colour then row, and
  // the shares that cover whole pixels, as differences from the row below.
  std::vector<double> f_weights;
  std::vector<double> f_spans;
};

void Plot::Clear() {
  std::fill(f_weights.begin(), f_weights.end(), 0.0);
  std::fill(f_spans.begin(), f_spans.end(), 0.0);
}

// Adds `weight` times the share of each pixel of the column that the colour covers from
// row `from` to row `to` (fractions of rows).
void Plot::AddSpan(int colour, double from, double to, double weight) {
  from = std::max(from, 0.0);
  to = std::min(to, static_cast<double>(kPlotHeight));
  if (to <= from) return;
  double* weights = &f_weights[static_cast<std::size_t>(colour) * kPlotHeight];
  double* spans = &f_spans[static_cast<std::size_t>(colour) * (kPlotHeight + 1)];
  const int low = static_cast<int>(from);
  const int high = static_cast<int>(to);
  if (low == high) {
    weights[low] += weight * (to - from);
    return;
  }
  weights[low] += weight * (low + 1 - from);
  spans[low + 1] += weight;
  spans[high] -= weight;
  if (high < kPlotHeight) weights[high] += weight * (to - high);
}

void Plot::AddCycle(const Cycle& cycle, double weight) {
  for (std::size_t index = cycle.first; index < cycle.last; ++index) {
    const Interval& interval = f_signal.intervals[index];
    AddSpan(interval.colour, static_cast<double>(interval.from - cycle.start) * f_rows_per_tick,
            static_cast<double>(interval.to - cycle.start) * f_rows_per_tick, weight);
  }
}

// Each pixel of the column in the colour that covers most of it, unless more of it lies
// beyond the end of the column's cycles; green before amber before red on a tie, so that
// a band shows.
std::vector<PixelRun> Plot::Resolve() {
  std::vector<PixelRun> runs;
  double whole[3] = {0, 0, 0};
  for (int row = 0; row < kPlotHeight; ++row) {
    int best = -1;
    double best_weight = 0;
    double covered = 0;
    for (int colour : {SignalSetting::ecGreen, SignalSetting::ecAmber, SignalSetting::ecRed}) {
      whole[colour] += f_spans[static_cast<std::size_t>(colour) * (kPlotHeight + 1) + row];
      const double weight =
          whole[colour] + f_weights[static_cast<std::size_t>(colour) * kPlotHeight + row];
      covered += weight;
      if (weight > best_weight) {
        best = colour;
        best_weight = weight;
      }
    }
    if (best < 0 || best_weight < 1 - covered) continue;
    if (!runs.empty() && runs.back().colour == best && runs.back().to == row) {
      runs.back().to = row + 1;
    } else {
      runs.push_back({best, row, row + 1});
    }
  }
  return runs;
}

// The pixel runs `runs` over the columns [from, to), as one piece each.
void Plot::Flush(int from, int to, const std::vector<PixelRun>& runs, double left, double bottom,
                 std::string paths[3]) const {
  const std::string width = std::to_string(to - from);
  for (const PixelRun& run : runs) {
    paths[run.colour] += "M" + SvgNumber(left + from) + " " + SvgNumber(bottom - run.to) + "h" +
                         width + "v" + std::to_string(run.to - run.from) + "h-" + width + "z";
  }
}

bool Plot::PaintBands(double left, double bottom, std::string paths[3]) {
  const std::vector<Cycle>& cycles = f_signal.cycles;
  bool narrow = false;
  std::size_t next = 0;                 // the first cycle that ends after the column's start
  std::size_t painted = cycles.size();  // the cycle whose runs `whole_cycle` holds
  std::vector<PixelRun> whole_cycle;
  std::vector<PixelRun> group;  // the runs of the columns [group_from, column)
  int group_from = 0;
  int column = 0;
  for (; column < f_columns; ++column) {
    const double from = column * f_ticks_per_pixel;
    const double to = (column + 1) * f_ticks_per_pixel;
    while (next < cycles.size() && Offset(cycles[next].end) <= from) ++next;
    if (next == cycles.size()) break;
    std::vector<PixelRun> runs;
    const Cycle& first = cycles[next];
    if (Offset(first.start) <= from && Offset(first.end) >= to) {
      // Within one cycle, every column shows the same: work it out once.
      if (painted != next) {
        Clear();
        AddCycle(first, 1);
        whole_cycle = Resolve();
        painted = next;
      }
      runs = whole_cycle;
    } else {
      Clear();
      for (std::size_t index = next; index < cycles.size(); ++index) {
        const Cycle& cycle = cycles[index];
        if (Offset(cycle.start) >= to) break;
        const double covered =
            std::min(to, Offset(cycle.end)) - std::max(from, Offset(cycle.start));
        if (Offset(cycle.start) > from && Offset(cycle.end) < to) narrow = true;
        AddCycle(cycle, covered / f_ticks_per_pixel);
      }
      runs = Resolve();
    }
    if (column > group_from && runs == group) continue;
    if (column > group_from) Flush(group_from, column, group, left, bottom, paths);
    group = std::move(runs);
    group_from = column;
  }
  if (column > group_from) Flush(group_from, column, group, left, bottom, paths);
  return narrow;
}

std::string Plot::Dots(const std::vector<long long>& arrivals, double left, double bottom,
                       std::size_t* pixels) const {
  const std::vector<Cycle>& cycles = f_signal.cycles;
  std::vector<bool> occupied(static_cast<std::size_t>(f_columns) * kPlotHeight);
  for (long long time : arrivals) {
    // The cycle that holds the arrival: the last to start at or before it.
    const auto after = std::upper_bound(cycles.begin(), cycles.end(), time,
                                        [](long long at, const Cycle& c) { return at < c.start; });
    if (after == cycles.begin()) continue;
    const long long since = time - std::prev(after)->start;
    const int column = std::min(f_columns - 1, static_cast<int>(Offset(time) / f_ticks_per_pixel));
    const int row =
        std::min(kPlotHeight - 1, static_cast<int>(static_cast<double>(since) * f_rows_per_tick));
    std::vector<bool>::reference cell =
        occupied[static_cast<std::size_t>(row) * f_columns + column];
    if (!cell) ++*pixels;
    cell = true;
  }
  // Row by row from the top: a stroke for each run of dots side by side, the first of a
  // row placed absolutely and the others by their gap from the last one's end.
  std::string path;
  for (int row = kPlotHeight; row-- > 0;) {
    const std::size_t row_start = static_cast<std::size_t>(row) * f_columns;
    int pen = -1;  // the column the last stroke of the row ended on
    for (int column = 0; column < f_columns; ++column) {
      if (!occupied[row_start + column]) continue;
      int last = column;
      while (last + 1 < f_columns && occupied[row_start + last + 1]) ++last;
      if (pen < 0) {
        path += "M" + SvgNumber(left + column + 0.5) + " " + SvgNumber(bottom - row - 0.5);
      } else {
        path += "m" + std::to_string(column - pen) + " 0";
      }
      path += "h" + std::to_string(last - column);
      pen = last;
      column = last;
    }
  }
  return path;
}

// The scale of seconds in the cycle of a panel: its step and its top, a whole number of
// steps that reaches the longest cycle the window crosses, so that every arrival fits.
struct CycleScale {
  double step = 1;
  double top = 1;
};

CycleScale ScaleOf(const StreamCycles& signal, long long from, long long to,
                   double ticks_per_second) {
  double longest = 1;
  for (const Cycle& cycle : signal.cycles) {
    if (cycle.end <= from || cycle.start >= to) continue;
    longest = std::max(longest, static_cast<double>(cycle.end - cycle.start) / ticks_per_second);
  }
  CycleScale scale;
  scale.step = NiceStep(kPlotHeight / longest, kMinCycleTickSpacing, 1);
  scale.top = std::max(scale.step, std::ceil(longest / scale.step) * scale.step);
  return scale;
}

class Diagram {
 public:
  Diagram(const RunLog& log, long long end, const RunFigures& figures,
          const CoordinationRequest& request, std::ostream& out);
  void Write();

 private:
  double Seconds(long long ticks) const {
    return static_cast<double>(ticks) / static_cast<double>(f_ticks_per_second);
  }
  long long WholeSeconds(long long ticks) const { return ticks / f_ticks_per_second; }
  double PanelHeight() const { return kHeadingBand + kPlotHeight + kAxisBand + kPanelGap; }
  void WriteTitle();
  void WritePanel(std::size_t panel, double top);
  void WriteHeading(std::size_t stream, double top);
  void WriteLegend(double top);
  std::vector<long long> Arrivals(std::size_t stream) const;

  const RunLog& f_log;
  long long f_run_start;
  long long f_run_end;
  const RunFigures& f_figures;
  const CoordinationRequest& f_request;
  std::ostream& f_out;
  long long f_ticks_per_second;
  long long f_start;
  long long f_end;
  TimeLabels f_labels;
  std::vector<CycleScale> f_scales;  // of each panel
  double f_plot_left;
  double f_plot_width;
  double f_pixels_per_second;
  double f_width;
  double f_height;
  bool f_narrow = false;  // some column held cycles narrower than a pixel
};

Diagram::Diagram(const RunLog& log, long long end, const RunFigures& figures,
                 const CoordinationRequest& request, std::ostream& out)
    : f_log(log),
      f_run_start(log.headings.front().time),
      f_run_end(end),
      f_figures(figures),
      f_request(request),
      f_out(out),
      f_ticks_per_second(TicksPerSecond(log)),
      f_start(std::max(request.window.from, f_run_start)),
      f_end(request.window.to < 0 ? end : request.window.to),
      f_labels(WholeSeconds(end - f_run_start), request.window.clock) {
  // Room on the left for the widest label of any panel's scale, right of its caption.
  std::size_t widest = 0;
  for (std::size_t stream : request.streams) {
    const CycleScale scale = ScaleOf(CyclesOf(log, stream, end), f_start, f_end,
                                     static_cast<double>(f_ticks_per_second));
    f_scales.push_back(scale);
    widest = std::max(widest, SvgNumber(scale.top).size());
  }
  f_plot_left = std::max(
      kPlotLeft, std::ceil(kCaptionRoom + static_cast<double>(widest) * kSmallLabelCharWidth));
  f_plot_width = PlotWidth(WholeSeconds(f_end - f_start));
  f_pixels_per_second = f_plot_width / std::max(Seconds(f_end - f_start), 1.0);
  f_width = std::ceil(std::max(f_plot_left + f_plot_width + kRightMargin, f_plot_left + 620));
  f_height = std::ceil(kTitleBand + static_cast<double>(request.streams.size()) * PanelHeight() +
                       kLegendBand);
}

void Diagram::WriteTitle() {
  f_out << "<text x=\"10\" y=\"20\" font-size=\"" << kTitleFontSize
        << "\" font-weight=\"bold\" fill=\"" << kInkColour << "\">Coordination diagram, "
        << f_labels.Span(WholeSeconds(f_start), WholeSeconds(f_end));
  if (f_start > f_run_start || f_end < f_run_end) {
    f_out << ", of a run from "
          << f_labels.Span(WholeSeconds(f_run_start), WholeSeconds(f_run_end));
  }
  f_out << "</text>\n";
}

// The stream's name and its arrivals on green, as the figures give them.
void Diagram::WriteHeading(std::size_t stream, double top) {
  f_out << "<text x=\"10\"" << SvgAttribute("y", top + 16) << " font-size=\"" << kLabelFontSize
        << "\" fill=\"" << kInkColour << "\"><tspan font-weight=\"bold\">"
        << SvgLabel(f_log.streams[stream], kLongestStreamLabel) << "</tspan>";
  const StreamFigures* figures =
      stream < f_figures.streams.size() ? &f_figures.streams[stream] : nullptr;
  if (figures && figures->detector_events > 0) {
    f_out << "<tspan dx=\"12\">arrivals on green "
          << FormatQuotient(static_cast<WideInteger>(figures->arrivals_on_green) * 100,
                            figures->detector_events, 0)
          << " % (" << figures->arrivals_on_green << " of " << figures->detector_events << ")";
    if (f_figures.start != f_start || f_figures.end != f_end) {
      f_out << " from "
            << f_labels.Span(WholeSeconds(f_figures.start), WholeSeconds(f_figures.end));
    }
    f_out << "</tspan>";
  }
  f_out << "</text>\n";
}

std::vector<long long> Diagram::Arrivals(std::size_t stream) const {
  std::vector<long long> arrivals;
  // A vehicle arrives when its record was due (not before the run began, as the queue
  // takes it), which is earlier than the interval that replayed it when junctra replays it
  // late: detection.time, from which its wait counts, is that interval's start.
  for (const RunDetection& detection : f_log.detections) {
    const long long arrival = std::max(detection.due, f_run_start);
    if (arrival < f_start || arrival > f_end) continue;
    if (detection.stream != f_log.streams[stream]) continue;
    arrivals.push_back(arrival);
  }
  return arrivals;
}

void Diagram::WritePanel(std::size_t panel, double top) {
  const std::size_t stream = f_request.streams[panel];
  const StreamCycles signal = CyclesOf(f_log, stream, f_run_end);
  const double plot_top = top + kHeadingBand;
  const double bottom = plot_top + kPlotHeight;
  const double step = f_scales[panel].step;
  const double scale_top = f_scales[panel].top;
  const double pixels_per_cycle_second = kPlotHeight / scale_top;

  f_out << "<g class=\"panel\" data-stream=\"" << XmlText(f_log.streams[stream]) << "\""
        << SvgAttribute("data-plot-top", plot_top) << SvgAttribute("data-plot-bottom", bottom);
  char scale[32];
  std::snprintf(scale, sizeof scale, "%.10g", pixels_per_cycle_second);
  f_out << " data-pixels-per-cycle-second=\"" << scale << "\">\n";
  WriteHeading(stream, top);

  // The scale of seconds in the cycle, its grid under the bands.
  f_out << "<g class=\"cycle-scale\" font-size=\"" << kSmallFontSize << "\" fill=\"" << kAxisColour
        << "\" text-anchor=\"end\">\n";
  for (double tick = 0; tick <= scale_top + step / 2; tick += step) {
    const double y = bottom - tick * pixels_per_cycle_second;
    f_out << "<line" << SvgAttribute("x1", f_plot_left) << SvgAttribute("y1", y)
          << SvgAttribute("x2", f_plot_left + f_plot_width) << SvgAttribute("y2", y) << " stroke=\""
          << kGridColour << "\"/><text" << SvgAttribute("x", f_plot_left - 6)
          << SvgAttribute("y", y + 4) << ">" << SvgNumber(tick) << "</text>\n";
  }
  f_out << "<text transform=\"translate(16 " << SvgNumber(plot_top + kPlotHeight / 2.0)
        << ") rotate(-90)\" text-anchor=\"middle\">seconds since red</text>\n</g>\n";

  const double ticks_per_pixel = static_cast<double>(f_ticks_per_second) / f_pixels_per_second;
  const double rows_per_tick = pixels_per_cycle_second / static_cast<double>(f_ticks_per_second);
  Plot plot(signal, f_start, ticks_per_pixel, static_cast<int>(f_plot_width), rows_per_tick);
  std::string paths[3];
  if (plot.PaintBands(f_plot_left, bottom, paths)) f_narrow = true;
  f_out << "<g class=\"bands\" shape-rendering=\"crispEdges\">\n";
  for (int colour : {SignalSetting::ecRed, SignalSetting::ecGreen, SignalSetting::ecAmber}) {
    if (paths[colour].empty()) continue;
    f_out << "<path class=\"" << kSignalColourNames[colour] << "\" d=\"" << paths[colour]
          << "\" fill=\"" << kSignalColours[colour] << "\"";
    if (colour == SignalSetting::ecRed) f_out << " fill-opacity=\"" << kRedOpacity << "\"";
    f_out << "/>\n";
  }
  f_out << "</g>\n";
  std::size_t pixels = 0;
  const std::string dots = plot.Dots(Arrivals(stream), f_plot_left, bottom, &pixels);
  if (!dots.empty()) {
    // Dense arrivals get thinner dots, so that the bands still show between them.
    const double room = kDotCoverage * f_plot_width * kPlotHeight / static_cast<double>(pixels);
    const double width = std::min(kDotWidth, std::max(kThinnestDot, std::sqrt(room)));
    f_out << "<path class=\"arrivals\" d=\"" << dots << "\" fill=\"none\" stroke=\"" << kInkColour
          << "\"" << SvgAttribute("stroke-width", width) << " stroke-linecap=\"round\"/>\n";
  }

  WriteTimeAxis(TimeAxis{WholeSeconds(f_start), WholeSeconds(f_end), f_plot_left, f_plot_width,
                         f_pixels_per_second, bottom, bottom},
                f_labels, f_out);
  f_out << "</g>\n";
}

void Diagram::WriteLegend(double top) {
  const double y = top + 8;
  double x = f_plot_left;
  f_out << "<g class=\"legend\" font-size=\"" << kSmallFontSize << "\" fill=\"" << kAxisColour
        << "\">\n";
  for (int colour : {SignalSetting::ecGreen, SignalSetting::ecAmber, SignalSetting::ecRed}) {
    f_out << "<rect" << SvgAttribute("x", x) << SvgAttribute("y", y)
          << " width=\"16\" height=\"10\" fill=\"" << kSignalColours[colour] << "\"";
    if (colour == SignalSetting::ecRed) f_out << " fill-opacity=\"" << kRedOpacity << "\"";
    f_out << "/><text" << SvgAttribute("x", x + 21) << SvgAttribute("y", y + 9) << ">"
          << kSignalColourNames[colour] << "</text>\n";
    x += 36 + kSmallLabelCharWidth * 5;
  }
  f_out << "<path d=\"M" << SvgNumber(x + 5) << " " << SvgNumber(y + 5) << "h0\" stroke=\""
        << kInkColour << "\" stroke-width=\"" << SvgNumber(kDotWidth)
        << "\" stroke-linecap=\"round\"/><text" << SvgAttribute("x", x + 13)
        << SvgAttribute("y", y + 9) << ">a vehicle's arrival</text>\n";
  x += 36 + kSmallLabelCharWidth * 19;
  if (f_narrow) {
    f_out << "<text" << SvgAttribute("x", x) << SvgAttribute("y", y + 9)
          << ">cycles narrower than a pixel: each pixel in the colour most of them show</text>\n";
  }
  f_out << "</g>\n";
}

void Diagram::Write() {
  char scale[32];
  std::snprintf(scale, sizeof scale, "%.10g", f_pixels_per_second);
  char start[32];
  std::snprintf(start, sizeof start, "%.10g", Seconds(f_start));
  f_out << "<svg xmlns=\"http://www.w3.org/2000/svg\"" << SvgAttribute("width", f_width)
        << SvgAttribute("height", f_height) << " viewBox=\"0 0 " << SvgNumber(f_width) << ' '
        << SvgNumber(f_height) << "\" font-family=\"" << kSvgFontFamily << "\" data-start=\""
        << start << "\"" << SvgAttribute("data-plot-left", f_plot_left)
        << " data-pixels-per-second=\"" << scale << "\">\n";
  f_out << "<rect width=\"100%\" height=\"100%\" fill=\"" << kBackgroundColour << "\"/>\n";
  WriteTitle();
  double top = kTitleBand;
  for (std::size_t panel = 0; panel < f_request.streams.size(); ++panel) {
    WritePanel(panel, top);
    top += PanelHeight();
  }
  WriteLegend(top);
  f_out << "</svg>\n";
}

}  // namespace

bool FindStreams(const RunLog& log, const std::vector<std::string>& names,
                 std::vector<std::size_t>* streams, std::string* error) {
  const NameIndex index(log.streams);
  streams->clear();
  for (const std::string& name : names) {
    const long long found = index.Find(name);
    if (found >= 0) {
      streams->push_back(static_cast<std::size_t>(found));
      continue;
    }
    *error = "--stream " + Quoted(name) + " is no stream of the run" + index.DidYouMean(name);
    return false;
  }
  return true;
}

void WriteCoordinationDiagram(const RunLog& log, long long end, const RunFigures& figures,
                              const CoordinationRequest& request, std::ostream& out) {
  Diagram(log, end, figures, request, out).Write();
}

}  // namespace junctra::tools
