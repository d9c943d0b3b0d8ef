#include "tools/compare/sweep_chart.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tools/compare/comparison_writers.h"
#include "tools/lib/drawing/svg_style.h"
#include "tools/lib/figures/figure_names.h"
#include "tools/lib/text/decimal.h"

namespace junctra::tools {

namespace {

// A categorical palette whose green and red are the diagram's: the streams' lines when
// one plan is drawn, the plans' when several are. One plan's all-streams line is in the
// ink colour.
const char* const kLineColours[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd",
                                    "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};
// The dashes that tell the streams of a plan apart when several plans share the chart;
// its all-streams line is solid.
const char* const kStreamDashes[] = {"6 3", "2 3", "9 3 2 3", "1 3", "12 4", "4 2 1 2"};
const char kStreamKeyColour[] = "#666";
const double kPanelWidth = 760;
const double kPlotLeft = 64;
const double kPlotWidth = 600;
const double kPlotTop = 58;  // below the panel's title and the note of the lowest delay
const double kPlotHeight = 260;
const double kAxisBand = 48;  // under the plot: tick labels and the axis title
const double kLegendRow = 18;
const std::size_t kLegendColumns = 3;
const double kPanelGap = 16;
const std::size_t kLongestName = 28;
const std::size_t kLongestTitle = 84;  // characters of the bold title that fit the panel
const double kMinTickSpacing = 40;
const double kStreamWidth = 1.6;
const double kAllWidth = 3;

// The figure the chart draws.
const Spread FigureRow::*const kFigure = &FigureRow::delay_per_vehicle;

// One drawn line: one plan's figure for one stream or for all, at the panel's points.
struct Series {
  std::size_t plan = 0;
  bool all = false;  // all streams together
  std::string name;  // as the key and the tooltips name it
  const char* colour = kInkColour;
  double width = kStreamWidth;
  const char* dashes = nullptr;  // solid when null
  std::vector<bool> known;
  std::vector<double> mean;
  std::vector<double> sd;
};

// The points of one panel: one combination of the values of all sweeps but the first,
// each value of the first, in increasing order.
struct Panel {
  std::vector<std::size_t> points;
};

std::vector<Panel> Panels(const Comparison& comparison) {
  std::vector<std::vector<long long>> others;
  std::vector<Panel> panels;
  for (std::size_t point = 0; point < comparison.points.size(); ++point) {
    const std::vector<long long> rest(comparison.points[point].begin() + 1,
                                      comparison.points[point].end());
    const std::size_t other =
        static_cast<std::size_t>(std::find(others.begin(), others.end(), rest) - others.begin());
    if (other == others.size()) {
      others.push_back(rest);
      panels.emplace_back();
    }
    panels[other].points.push_back(point);
  }
  return panels;
}

// The lines of a panel, plan by plan: each stream's, then all streams'. With one plan the
// streams take the palette and all streams the ink; with several each plan takes a colour
// of the palette, its streams thin and dashed and all streams thick and solid.
std::vector<Series> SeriesOf(const Comparison& comparison, const Panel& panel) {
  const bool several = comparison.plans.size() > 1;
  std::vector<Series> lines;
  for (std::size_t plan = 0; plan < comparison.plans.size(); ++plan) {
    const char* plan_colour = kLineColours[plan % std::size(kLineColours)];
    for (std::size_t stream = 0; stream <= comparison.streams.size(); ++stream) {
      Series series;
      series.plan = plan;
      series.all = stream == comparison.streams.size();
      series.name = series.all ? std::string(kAllStreamsLabel) : comparison.streams[stream];
      series.width = series.all ? kAllWidth : kStreamWidth;
      if (several) {
        series.colour = plan_colour;
        if (!series.all) series.dashes = kStreamDashes[stream % std::size(kStreamDashes)];
      } else if (!series.all) {
        series.colour = kLineColours[stream % std::size(kLineColours)];
      }
      for (std::size_t point : panel.points) {
        const Cell& cell = comparison.cells[plan][point];
        const Spread* figure = nullptr;
        if (cell.ran) {
          figure = &((series.all ? cell.summary.all : cell.summary.streams[stream]).*kFigure);
        }
        series.known.push_back(figure && figure->count > 0);
        series.mean.push_back(figure ? figure->mean : 0);
        series.sd.push_back(figure ? figure->sd : 0);
      }
      lines.push_back(series);
    }
  }
  return lines;
}

// A figure as the chart writes it: one decimal, rounded as every figure of the tools is.
std::string OneDecimal(double value) { return FormatNearestDecimal(value, 1); }

class Chart {
 public:
  Chart(const Comparison& comparison, std::ostream& out);
  void Write();

 private:
  double X(double value) const { return kPlotLeft + (value - f_x_from) * f_x_scale; }
  double Y(double top, double figure) const {
    return top + kPlotTop + kPlotHeight - figure * f_y_scale;
  }
  bool Several() const { return f_comparison.plans.size() > 1; }
  std::size_t FirstStreamEntry() const;
  double PanelHeight() const;
  void WritePanel(const Panel& panel, double top);
  void WriteAxes(double top);
  void WriteBand(const Series& series, const Panel& panel, double top);
  void WriteLine(const Series& series, const Panel& panel, double top);
  void WriteLowest(const std::vector<Series>& lines, const Panel& panel, double top);
  void WriteLegend(const std::vector<Series>& lines, double top);
  void WriteKey(std::size_t entry, double top, const char* colour, double width, const char* dashes,
                const std::string& label);
  std::string PanelTitle(const Panel& panel) const;
  double Value(const Panel& panel, std::size_t index) const {
    return static_cast<double>(f_comparison.points[panel.points[index]][0]);
  }

  const Comparison& f_comparison;
  std::ostream& f_out;
  std::vector<Panel> f_panels;
  double f_x_from = 0;
  double f_x_scale = 1;
  double f_x_last = 0;  // the last value swept
  double f_y_step = 1;
  double f_y_top = 1;  // the largest figure the axis shows, a multiple of f_y_step
  double f_y_scale = 1;
};

Chart::Chart(const Comparison& comparison, std::ostream& out)
    : f_comparison(comparison), f_out(out), f_panels(Panels(comparison)) {
  const Sweep& sweep = comparison.sweeps.front();
  // A margin on either side, so that the first and last points stand clear of the frame.
  const double first = static_cast<double>(sweep.from);
  f_x_last = static_cast<double>(SweepValues(sweep).back());
  const double margin = std::max(f_x_last - first, 1.0) * 0.03;
  f_x_from = first - margin;
  f_x_scale = kPlotWidth / (f_x_last + margin - f_x_from);
  // One scale for every panel, so that panels compare by eye.
  double highest = 0;
  for (const Panel& panel : f_panels) {
    for (const Series& series : SeriesOf(comparison, panel)) {
      for (std::size_t i = 0; i < series.mean.size(); ++i) {
        if (series.known[i]) highest = std::max(highest, series.mean[i] + series.sd[i]);
      }
    }
  }
  f_y_step = NiceStep(kPlotHeight / std::max(highest, 1.0), kMinTickSpacing, 1e-3);
  f_y_top = std::max(f_y_step, std::ceil(highest / f_y_step) * f_y_step);
  f_y_scale = kPlotHeight / f_y_top;
}

// The rows of the legend that `entries` take.
std::size_t LegendRows(std::size_t entries) {
  return (entries + kLegendColumns - 1) / kLegendColumns;
}

// Where the legend's streams begin: with several plans, on the row after the plans'.
std::size_t Chart::FirstStreamEntry() const {
  return Several() ? LegendRows(f_comparison.plans.size()) * kLegendColumns : 0;
}

double Chart::PanelHeight() const {
  const std::size_t lines = FirstStreamEntry() + f_comparison.streams.size() + (Several() ? 0 : 1);
  const std::size_t rows = LegendRows(lines + (f_comparison.replications > 1 ? 1 : 0));
  return kPlotTop + kPlotHeight + kAxisBand + static_cast<double>(rows) * kLegendRow + kPanelGap;
}

// What the panel shows: its figure, its plan or how many plans share it, that the lowest
// is circled, and the values of the sweeps after the first, whose values run along x.
std::string Chart::PanelTitle(const Panel& panel) const {
  std::string title = "Delay per vehicle, ";
  title += Several() ? std::to_string(f_comparison.plans.size()) + " plans"
                     : "plan " + f_comparison.plans.front();
  const std::vector<long long>& values = f_comparison.points[panel.points.front()];
  for (std::size_t other = 1; other < f_comparison.sweeps.size(); ++other) {
    title +=
        ", " + SweepTitle(f_comparison.sweeps[other]) + " " + std::to_string(values[other]) + " s";
  }
  return title + " (the lowest circled)";
}

void Chart::WriteAxes(double top) {
  const double bottom = top + kPlotTop + kPlotHeight;
  const Sweep& sweep = f_comparison.sweeps.front();
  f_out << "<g class=\"axes\" font-size=\"" << kSmallFontSize << "\" fill=\"" << kAxisColour
        << "\">\n";
  for (double tick = 0; tick <= f_y_top + f_y_step / 2; tick += f_y_step) {
    f_out << "<line" << SvgAttribute("x1", kPlotLeft) << SvgAttribute("y1", Y(top, tick))
          << SvgAttribute("x2", kPlotLeft + kPlotWidth) << SvgAttribute("y2", Y(top, tick))
          << " stroke=\"" << kGridColour << "\"/><text" << SvgAttribute("x", kPlotLeft - 6)
          << SvgAttribute("y", Y(top, tick) + 4) << " text-anchor=\"end\">" << SvgNumber(tick)
          << "</text>\n";
  }
  const double x_step = std::max(1.0, std::round(NiceStep(f_x_scale, kMinTickSpacing, 1e-3)));
  for (double tick = std::ceil(static_cast<double>(sweep.from) / x_step) * x_step; tick <= f_x_last;
       tick += x_step) {
    f_out << "<line" << SvgAttribute("x1", X(tick)) << SvgAttribute("y1", bottom)
          << SvgAttribute("x2", X(tick)) << SvgAttribute("y2", bottom + 5) << " stroke=\""
          << kAxisColour << "\"/><text" << SvgAttribute("x", X(tick))
          << SvgAttribute("y", bottom + 17) << " text-anchor=\"middle\">" << SvgNumber(tick)
          << "</text>\n";
  }
  f_out << "<path d=\"M" << SvgNumber(kPlotLeft) << ' ' << SvgNumber(top + kPlotTop) << "V"
        << SvgNumber(bottom) << "H" << SvgNumber(kPlotLeft + kPlotWidth) << "\" fill=\"none\" "
        << "stroke=\"" << kAxisColour << "\"/>\n";
  f_out << "<text" << SvgAttribute("x", kPlotLeft + kPlotWidth / 2)
        << SvgAttribute("y", bottom + 34) << " text-anchor=\"middle\">minimum "
        << SweepTimeName(sweep.time) << " time of phase '" << XmlText(sweep.phase, kLongestName)
        << "' (s)</text>\n";
  f_out << "<text transform=\"translate(16 " << SvgNumber(top + kPlotTop + kPlotHeight / 2)
        << ") rotate(-90)\" text-anchor=\"middle\">delay per vehicle (s)</text>\n</g>\n";
}

// Runs of consecutive known points, as [first, last] pairs.
std::vector<std::pair<std::size_t, std::size_t>> KnownRuns(const Series& series) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t i = 0; i < series.known.size(); ++i) {
    if (!series.known[i]) continue;
    if (runs.empty() || runs.back().second + 1 != i) {
      runs.push_back({i, i});
    } else {
      runs.back().second = i;
    }
  }
  return runs;
}

void Chart::WriteBand(const Series& series, const Panel& panel, double top) {
  for (const auto& run : KnownRuns(series)) {
    f_out << "<path d=\"";
    for (std::size_t i = run.first; i <= run.second; ++i) {
      f_out << (i == run.first ? "M" : "L") << SvgNumber(X(Value(panel, i))) << ' '
            << SvgNumber(Y(top, series.mean[i] + series.sd[i]));
    }
    for (std::size_t i = run.second + 1; i-- > run.first;) {
      f_out << "L" << SvgNumber(X(Value(panel, i))) << ' '
            << SvgNumber(Y(top, std::max(0.0, series.mean[i] - series.sd[i])));
    }
    f_out << "Z\" fill=\"" << series.colour << "\" fill-opacity=\"0.14\" stroke=\"none\"/>\n";
  }
}

void Chart::WriteLine(const Series& series, const Panel& panel, double top) {
  const std::string plan = f_comparison.plans[series.plan];
  const std::string tooltip = (Several() ? plan + ", " : "") + series.name;
  f_out << "<g class=\"series\" data-plan=\"" << XmlText(plan) << "\" data-series=\""
        << XmlText(series.name) << "\">";
  for (const auto& run : KnownRuns(series)) {
    f_out << "<path d=\"";
    for (std::size_t i = run.first; i <= run.second; ++i) {
      f_out << (i == run.first ? "M" : "L") << SvgNumber(X(Value(panel, i))) << ' '
            << SvgNumber(Y(top, series.mean[i]));
    }
    f_out << "\" fill=\"none\" stroke=\"" << series.colour << "\" stroke-width=\""
          << SvgNumber(series.width) << "\" stroke-linejoin=\"round\"";
    if (series.dashes) f_out << " stroke-dasharray=\"" << series.dashes << "\"";
    f_out << "/>";
    for (std::size_t i = run.first; i <= run.second; ++i) {
      f_out << "<circle" << SvgAttribute("cx", X(Value(panel, i)))
            << SvgAttribute("cy", Y(top, series.mean[i])) << SvgAttribute("r", series.width + 0.8)
            << " fill=\"" << series.colour << "\"><title>" << XmlText(tooltip) << ", "
            << SvgNumber(Value(panel, i)) << " s: " << OneDecimal(series.mean[i])
            << " s per vehicle</title></circle>";
    }
  }
  f_out << "</g>\n";
}

// Circles the lowest delay per vehicle over all streams of any plan, the first plan's and
// the smallest value's on a tie, and names it above the plot.
void Chart::WriteLowest(const std::vector<Series>& lines, const Panel& panel, double top) {
  const Series* best = nullptr;
  std::size_t lowest = 0;
  for (const Series& series : lines) {
    if (!series.all) continue;
    for (std::size_t i = 0; i < series.known.size(); ++i) {
      if (series.known[i] && (!best || series.mean[i] < best->mean[lowest])) {
        best = &series;
        lowest = i;
      }
    }
  }
  if (!best) {
    f_out << "<text" << SvgAttribute("x", kPlotLeft) << SvgAttribute("y", top + 42)
          << " font-size=\"" << kLabelFontSize << "\" fill=\"" << kInkColour
          << "\">No run gave a delay per vehicle to draw</text>\n";
    return;
  }
  const double x = X(Value(panel, lowest));
  const double y = Y(top, best->mean[lowest]);
  const std::string plan = f_comparison.plans[best->plan];
  f_out << "<g class=\"lowest\" data-plan=\"" << XmlText(plan) << "\" data-value=\""
        << SvgNumber(Value(panel, lowest)) << "\"><line" << SvgAttribute("x1", x)
        << SvgAttribute("y1", top + kPlotTop) << SvgAttribute("x2", x)
        << SvgAttribute("y2", top + kPlotTop + kPlotHeight) << " stroke=\"" << kInkColour
        << "\" stroke-dasharray=\"4 3\"/><circle" << SvgAttribute("cx", x) << SvgAttribute("cy", y)
        << " r=\"8\" fill=\"none\" stroke=\"" << kInkColour << "\" stroke-width=\"2\"/><text"
        << SvgAttribute("x", kPlotLeft) << SvgAttribute("y", top + 42) << " font-size=\""
        << kLabelFontSize << "\" fill=\"" << kInkColour
        << "\">Lowest delay per vehicle over all streams: " << OneDecimal(best->mean[lowest])
        << " s";
  if (Several()) f_out << ", plan " << XmlText(plan, kLongestName);
  f_out << " at " << SvgNumber(Value(panel, lowest)) << " s</text></g>\n";
}

// One entry of the key, in the legend's grid of kLegendColumns columns.
void Chart::WriteKey(std::size_t entry, double top, const char* colour, double width,
                     const char* dashes, const std::string& label) {
  const double column_width = kPlotWidth / static_cast<double>(kLegendColumns);
  const double x = kPlotLeft + static_cast<double>(entry % kLegendColumns) * column_width;
  const double y = top + static_cast<double>(entry / kLegendColumns) * kLegendRow;
  f_out << "<line" << SvgAttribute("x1", x) << SvgAttribute("y1", y) << SvgAttribute("x2", x + 20)
        << SvgAttribute("y2", y) << " stroke=\"" << colour << "\""
        << SvgAttribute("stroke-width", width);
  if (dashes) f_out << " stroke-dasharray=\"" << dashes << "\"";
  f_out << "/><text" << SvgAttribute("x", x + 26) << SvgAttribute("y", y + 4) << ">"
        << XmlText(label, kLongestName) << "</text>\n";
}

// With one plan, a line for each stream and all streams; with several, each plan's colour
// with its all-streams line, then on a row of their own each stream's dashes.
void Chart::WriteLegend(const std::vector<Series>& lines, double top) {
  const double first_row = top + kPlotTop + kPlotHeight + kAxisBand;
  f_out << "<g class=\"legend\" font-size=\"" << kSmallFontSize << "\" fill=\"" << kAxisColour
        << "\">\n";
  std::size_t entry = 0;
  if (Several()) {
    for (const Series& series : lines) {
      if (!series.all) continue;
      WriteKey(entry++, first_row, series.colour, series.width, nullptr,
               f_comparison.plans[series.plan]);
    }
    entry = FirstStreamEntry();
    for (std::size_t stream = 0; stream < f_comparison.streams.size(); ++stream) {
      WriteKey(entry++, first_row, kStreamKeyColour, kStreamWidth, lines[stream].dashes,
               f_comparison.streams[stream]);
    }
  } else {
    for (const Series& series : lines) {
      WriteKey(entry++, first_row, series.colour, series.width, series.dashes, series.name);
    }
  }
  if (f_comparison.replications > 1) {
    const double column_width = kPlotWidth / static_cast<double>(kLegendColumns);
    const double x = kPlotLeft + static_cast<double>(entry % kLegendColumns) * column_width;
    const double y = first_row + static_cast<double>(entry / kLegendColumns) * kLegendRow;
    f_out << "<rect" << SvgAttribute("x", x) << SvgAttribute("y", y - 5)
          << " width=\"20\" height=\"10\" fill=\"" << kInkColour
          << "\" fill-opacity=\"0.14\"/><text" << SvgAttribute("x", x + 26)
          << SvgAttribute("y", y + 4) << ">\xc2\xb1 1 standard deviation, "
          << f_comparison.replications << " replications</text>\n";
  }
  f_out << "</g>\n";
}

void Chart::WritePanel(const Panel& panel, double top) {
  f_out << "<g class=\"panel\"" << SvgAttribute("data-left", kPlotLeft)
        << SvgAttribute("data-top", top + kPlotTop) << SvgAttribute("data-width", kPlotWidth)
        << SvgAttribute("data-height", kPlotHeight) << " data-x-from=\"" << f_x_from
        << "\" data-x-scale=\"" << f_x_scale << "\" data-y-from=\"0\" data-y-scale=\"" << f_y_scale
        << "\">\n";
  f_out << "<text x=\"10\"" << SvgAttribute("y", top + 20) << " font-size=\"" << kTitleFontSize
        << "\" font-weight=\"bold\" fill=\"" << kInkColour << "\">"
        << XmlText(PanelTitle(panel), kLongestTitle) << "</text>\n";
  WriteAxes(top);
  const std::vector<Series> lines = SeriesOf(f_comparison, panel);
  // With several plans only the lines they are ranked by carry a band: the streams'
  // would hide one another.
  if (f_comparison.replications > 1) {
    for (const Series& series : lines) {
      if (series.all || !Several()) WriteBand(series, panel, top);
    }
  }
  // All streams over the streams, so that the lines plans are ranked by stay in sight.
  for (const Series& series : lines) {
    if (!series.all) WriteLine(series, panel, top);
  }
  for (const Series& series : lines) {
    if (series.all) WriteLine(series, panel, top);
  }
  WriteLowest(lines, panel, top);
  WriteLegend(lines, top);
  f_out << "</g>\n";
}

void Chart::Write() {
  const double height = std::ceil(PanelHeight() * static_cast<double>(f_panels.size()));
  f_out << "<svg xmlns=\"http://www.w3.org/2000/svg\"" << SvgAttribute("width", kPanelWidth)
        << SvgAttribute("height", height) << " viewBox=\"0 0 " << SvgNumber(kPanelWidth) << ' '
        << SvgNumber(height) << "\" font-family=\"" << kSvgFontFamily << "\">\n";
  f_out << "<rect width=\"100%\" height=\"100%\" fill=\"" << kBackgroundColour << "\"/>\n";
  for (std::size_t panel = 0; panel < f_panels.size(); ++panel) {
    WritePanel(f_panels[panel], static_cast<double>(panel) * PanelHeight());
  }
  f_out << "</svg>\n";
}

}  // namespace

void WriteSweepChart(const Comparison& comparison, std::ostream& out) {
  Chart(comparison, out).Write();
}

}  // namespace junctra::tools
