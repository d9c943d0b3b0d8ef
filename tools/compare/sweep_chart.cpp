#include "tools/compare/sweep_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "tools/compare/comparison_writers.h"
#include "tools/lib/drawing/svg_style.h"

namespace junctra::tools {

namespace {

// The lines of the streams, a categorical palette whose green and red are the diagram's;
// all streams together are drawn in the ink colour.
const char* const kLineColours[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd",
                                    "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};
const double kPanelWidth = 760;
const double kPlotLeft = 64;
const double kPlotWidth = 600;
const double kPlotTop = 58;  // below the panel's title and the note of the lowest wait
const double kPlotHeight = 260;
const double kAxisBand = 48;  // under the plot: tick labels and the axis title
const double kLegendRow = 18;
const std::size_t kLegendColumns = 3;
const double kPanelGap = 16;
const std::size_t kLongestName = 28;
const std::size_t kLongestTitle = 84;  // characters of the bold title that fit the panel
const double kMinTickSpacing = 40;

// One drawn line: its values at the panel's points, known or not.
struct Series {
  std::string name;
  const char* colour;
  double width;
  std::vector<bool> known;
  std::vector<double> mean;
  std::vector<double> sd;
};

// The points of one panel: one plan, one combination of the values of all sweeps but the
// first, each value of the first.
struct Panel {
  std::size_t plan = 0;
  std::vector<std::size_t> points;  // in order of the first sweep's value
};

std::vector<Panel> Panels(const Comparison& comparison) {
  std::vector<Panel> panels;
  for (std::size_t plan = 0; plan < comparison.plans.size(); ++plan) {
    std::vector<std::vector<long long>> others;
    for (std::size_t point = 0; point < comparison.points.size(); ++point) {
      const std::vector<long long> rest(comparison.points[point].begin() + 1,
                                        comparison.points[point].end());
      std::size_t other =
          static_cast<std::size_t>(std::find(others.begin(), others.end(), rest) - others.begin());
      if (other == others.size()) {
        others.push_back(rest);
        panels.push_back(Panel{plan, {}});
      }
      // This plan's panels are the last others.size() ones.
      panels[panels.size() - others.size() + other].points.push_back(point);
    }
  }
  return panels;
}

std::vector<Series> SeriesOf(const Comparison& comparison, const Panel& panel) {
  std::vector<Series> lines;
  for (std::size_t stream = 0; stream <= comparison.streams.size(); ++stream) {
    const bool all = stream == comparison.streams.size();
    Series series;
    series.name = all ? "All streams" : comparison.streams[stream];
    series.colour = all ? kInkColour : kLineColours[stream % std::size(kLineColours)];
    series.width = all ? 3 : 1.6;
    for (std::size_t point : panel.points) {
      const Cell& cell = comparison.cells[panel.plan][point];
      const Spread* wait = nullptr;
      if (cell.ran)
        wait = all ? &cell.summary.all.mean_wait : &cell.summary.streams[stream].mean_wait;
      series.known.push_back(wait && wait->count > 0);
      series.mean.push_back(wait ? wait->mean : 0);
      series.sd.push_back(wait ? wait->sd : 0);
    }
    lines.push_back(series);
  }
  return lines;
}

// The smallest step of 1, 2 or 5 times a power of ten that keeps `pixels` per unit ticks
// far enough apart.
double TickStep(double pixels_per_unit) {
  for (double power = 1e-3;; power *= 10) {
    for (double factor : {1.0, 2.0, 5.0}) {
      if (factor * power * pixels_per_unit >= kMinTickSpacing) return factor * power;
    }
    if (power > 1e15) return power;
  }
}

class Chart {
 public:
  Chart(const Comparison& comparison, std::ostream& out);
  void Write();

 private:
  double X(double value) const { return kPlotLeft + (value - f_x_from) * f_x_scale; }
  double Y(double top, double wait) const {
    return top + kPlotTop + kPlotHeight - wait * f_y_scale;
  }
  double PanelHeight() const;
  void WritePanel(const Panel& panel, double top);
  void WriteAxes(double top);
  void WriteBand(const Series& series, const Panel& panel, double top);
  void WriteLine(const Series& series, const Panel& panel, double top);
  void WriteLowest(const Series& all, const Panel& panel, double top);
  void WriteLegend(const std::vector<Series>& lines, double top);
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
  double f_y_top = 1;  // the largest wait the axis shows, a multiple of f_y_step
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
  f_y_step = TickStep(kPlotHeight / std::max(highest, 1.0));
  f_y_top = std::max(f_y_step, std::ceil(highest / f_y_step) * f_y_step);
  f_y_scale = kPlotHeight / f_y_top;
}

double Chart::PanelHeight() const {
  const std::size_t entries =
      f_comparison.streams.size() + 1 + (f_comparison.replications > 1 ? 1 : 0);
  const std::size_t rows = (entries + kLegendColumns - 1) / kLegendColumns;
  return kPlotTop + kPlotHeight + kAxisBand + static_cast<double>(rows) * kLegendRow + kPanelGap;
}

// What sets the panel apart: its plan and the values of the sweeps after the first, whose
// values run along the x axis and are named there.
std::string Chart::PanelTitle(const Panel& panel) const {
  std::string title = "Mean wait, plan " + f_comparison.plans[panel.plan];
  const std::vector<long long>& values = f_comparison.points[panel.points.front()];
  for (std::size_t other = 1; other < f_comparison.sweeps.size(); ++other) {
    title +=
        ", " + SweepTitle(f_comparison.sweeps[other]) + " " + std::to_string(values[other]) + " s";
  }
  return title;
}

void Chart::WriteAxes(double top) {
  const double bottom = top + kPlotTop + kPlotHeight;
  const Sweep& sweep = f_comparison.sweeps.front();
  f_out << "<g class=\"axes\" font-size=\"" << kSmallFontSize << "\" fill=\"" << kAxisColour
        << "\">\n";
  for (double tick = 0; tick <= f_y_top + f_y_step / 2; tick += f_y_step) {
    const std::string y = SvgNumber(Y(top, tick));
    f_out << "<line x1=\"" << SvgNumber(kPlotLeft) << "\" y1=\"" << y << "\" x2=\""
          << SvgNumber(kPlotLeft + kPlotWidth) << "\" y2=\"" << y << "\" stroke=\"" << kGridColour
          << "\"/><text x=\"" << SvgNumber(kPlotLeft - 6) << "\" y=\""
          << SvgNumber(Y(top, tick) + 4) << "\" text-anchor=\"end\">" << SvgNumber(tick)
          << "</text>\n";
  }
  const double x_step = std::max(1.0, std::round(TickStep(f_x_scale)));
  for (double tick = std::ceil(static_cast<double>(sweep.from) / x_step) * x_step; tick <= f_x_last;
       tick += x_step) {
    const std::string x = SvgNumber(X(tick));
    f_out << "<line x1=\"" << x << "\" y1=\"" << SvgNumber(bottom) << "\" x2=\"" << x << "\" y2=\""
          << SvgNumber(bottom + 5) << "\" stroke=\"" << kAxisColour << "\"/><text x=\"" << x
          << "\" y=\"" << SvgNumber(bottom + 17) << "\" text-anchor=\"middle\">" << SvgNumber(tick)
          << "</text>\n";
  }
  f_out << "<path d=\"M" << SvgNumber(kPlotLeft) << ' ' << SvgNumber(top + kPlotTop) << "V"
        << SvgNumber(bottom) << "H" << SvgNumber(kPlotLeft + kPlotWidth) << "\" fill=\"none\" "
        << "stroke=\"" << kAxisColour << "\"/>\n";
  f_out << "<text x=\"" << SvgNumber(kPlotLeft + kPlotWidth / 2) << "\" y=\""
        << SvgNumber(bottom + 34) << "\" text-anchor=\"middle\">minimum "
        << SweepTimeName(sweep.time) << " time of phase '" << XmlText(sweep.phase, kLongestName)
        << "' (s)</text>\n";
  f_out << "<text transform=\"translate(16 " << SvgNumber(top + kPlotTop + kPlotHeight / 2)
        << ") rotate(-90)\" text-anchor=\"middle\">mean wait (s)</text>\n</g>\n";
}

std::string OneDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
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
  f_out << "<g class=\"series\" data-series=\"" << XmlText(series.name) << "\">";
  for (const auto& run : KnownRuns(series)) {
    f_out << "<path d=\"";
    for (std::size_t i = run.first; i <= run.second; ++i) {
      f_out << (i == run.first ? "M" : "L") << SvgNumber(X(Value(panel, i))) << ' '
            << SvgNumber(Y(top, series.mean[i]));
    }
    f_out << "\" fill=\"none\" stroke=\"" << series.colour << "\" stroke-width=\""
          << SvgNumber(series.width) << "\" stroke-linejoin=\"round\"/>";
    for (std::size_t i = run.first; i <= run.second; ++i) {
      f_out << "<circle cx=\"" << SvgNumber(X(Value(panel, i))) << "\" cy=\""
            << SvgNumber(Y(top, series.mean[i])) << "\" r=\"" << SvgNumber(series.width + 0.8)
            << "\" fill=\"" << series.colour << "\"><title>" << XmlText(series.name) << ", "
            << SvgNumber(Value(panel, i)) << " s: " << SvgNumber(series.mean[i]) << " s"
            << "</title></circle>";
    }
  }
  f_out << "</g>\n";
}

void Chart::WriteLowest(const Series& all, const Panel& panel, double top) {
  std::size_t lowest = all.known.size();
  for (std::size_t i = 0; i < all.known.size(); ++i) {
    if (all.known[i] && (lowest == all.known.size() || all.mean[i] < all.mean[lowest])) lowest = i;
  }
  if (lowest == all.known.size()) return;
  const double x = X(Value(panel, lowest));
  const double y = Y(top, all.mean[lowest]);
  f_out << "<g class=\"lowest\" data-value=\"" << SvgNumber(Value(panel, lowest)) << "\">"
        << "<line x1=\"" << SvgNumber(x) << "\" y1=\"" << SvgNumber(top + kPlotTop) << "\" x2=\""
        << SvgNumber(x) << "\" y2=\"" << SvgNumber(top + kPlotTop + kPlotHeight) << "\" stroke=\""
        << kInkColour << "\" stroke-dasharray=\"4 3\"/><circle cx=\"" << SvgNumber(x) << "\" cy=\""
        << SvgNumber(y) << "\" r=\"8\" fill=\"none\" stroke=\"" << kInkColour
        << "\" stroke-width=\"2\"/><text x=\"" << SvgNumber(kPlotLeft) << "\" y=\""
        << SvgNumber(top + 42) << "\" font-size=\"" << kLabelFontSize << "\" fill=\"" << kInkColour
        << "\">Lowest mean wait over all streams: " << OneDecimal(all.mean[lowest]) << " s at "
        << SvgNumber(Value(panel, lowest)) << " s (circled)</text></g>\n";
}

void Chart::WriteLegend(const std::vector<Series>& lines, double top) {
  const double first_row = top + kPlotTop + kPlotHeight + kAxisBand;
  const double column_width = kPlotWidth / static_cast<double>(kLegendColumns);
  f_out << "<g class=\"legend\" font-size=\"" << kSmallFontSize << "\" fill=\"" << kAxisColour
        << "\">\n";
  for (std::size_t entry = 0; entry < lines.size(); ++entry) {
    const double x = kPlotLeft + static_cast<double>(entry % kLegendColumns) * column_width;
    const double y = first_row + static_cast<double>(entry / kLegendColumns) * kLegendRow;
    f_out << "<line x1=\"" << SvgNumber(x) << "\" y1=\"" << SvgNumber(y) << "\" x2=\""
          << SvgNumber(x + 20) << "\" y2=\"" << SvgNumber(y) << "\" stroke=\""
          << lines[entry].colour << "\" stroke-width=\"" << SvgNumber(lines[entry].width)
          << "\"/><text x=\"" << SvgNumber(x + 26) << "\" y=\"" << SvgNumber(y + 4) << "\">"
          << XmlText(lines[entry].name, kLongestName) << "</text>\n";
  }
  if (f_comparison.replications > 1) {
    const double x = kPlotLeft + static_cast<double>(lines.size() % kLegendColumns) * column_width;
    const double y = first_row + static_cast<double>(lines.size() / kLegendColumns) * kLegendRow;
    f_out << "<rect x=\"" << SvgNumber(x) << "\" y=\"" << SvgNumber(y - 5) << "\" width=\"20\" "
          << "height=\"10\" fill=\"" << kInkColour << "\" fill-opacity=\"0.14\"/><text x=\""
          << SvgNumber(x + 26) << "\" y=\"" << SvgNumber(y + 4)
          << "\">\xc2\xb1 1 standard deviation, " << f_comparison.replications
          << " replications</text>\n";
  }
  f_out << "</g>\n";
}

void Chart::WritePanel(const Panel& panel, double top) {
  f_out << "<g class=\"panel\" data-plan=\"" << XmlText(f_comparison.plans[panel.plan])
        << "\" data-left=\"" << SvgNumber(kPlotLeft) << "\" data-top=\""
        << SvgNumber(top + kPlotTop) << "\" data-width=\"" << SvgNumber(kPlotWidth)
        << "\" data-height=\"" << SvgNumber(kPlotHeight) << "\" data-x-from=\"" << f_x_from
        << "\" data-x-scale=\"" << f_x_scale << "\" data-y-from=\"0\" data-y-scale=\"" << f_y_scale
        << "\">\n";
  f_out << "<text x=\"10\" y=\"" << SvgNumber(top + 20) << "\" font-size=\"" << kTitleFontSize
        << "\" font-weight=\"bold\" fill=\"" << kInkColour << "\">"
        << XmlText(PanelTitle(panel), kLongestTitle) << "</text>\n";
  WriteAxes(top);
  const std::vector<Series> lines = SeriesOf(f_comparison, panel);
  if (f_comparison.replications > 1) {
    for (const Series& series : lines) WriteBand(series, panel, top);
  }
  for (const Series& series : lines) WriteLine(series, panel, top);
  WriteLowest(lines.back(), panel, top);
  WriteLegend(lines, top);
  f_out << "</g>\n";
}

void Chart::Write() {
  const double height = std::ceil(PanelHeight() * static_cast<double>(f_panels.size()));
  f_out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << SvgNumber(kPanelWidth)
        << "\" height=\"" << SvgNumber(height) << "\" viewBox=\"0 0 " << SvgNumber(kPanelWidth)
        << ' ' << SvgNumber(height) << "\" font-family=\"" << kSvgFontFamily << "\">\n";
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
