#include "tools/lib/drawing/timing_diagram.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "code/siglist.h"
#include "tools/lib/drawing/svg_style.h"
#include "tools/lib/drawing/time_axis.h"
#include "tools/lib/figures/figure_values.h"
#include "tools/lib/text/clock_time.h"
#include "tools/lib/text/decimal.h"

namespace junctra::tools {

namespace {

const std::size_t kLongestLabel = 24;
const std::size_t kLongestStreamLabel = 30;
const double kRowHeight = 30;
const double kBarOffset = 10;  // the marker zone above the bar
const double kBarHeight = 16;
const double kTitleBand = 34;
const double kPhaseBand = 44;
const double kMarkWidth = 8;
const double kTooltipWidth = 3;  // the narrowest bar that carries its signal and times
const long long kHour = 3600;

// The six settings, steady and flashing of each colour, as numbers below kSettingCount.
const int kSettingCount = 6;
int SettingIndex(const SignalSetting& setting) {
  return setting.GetState() * 2 + (setting.IsFlashing() ? 1 : 0);
}

std::string Fill(int setting) {
  const char* colour = kSignalColourNames[setting / 2];
  if (setting % 2) return std::string("url(#flashing-") + colour + ")";
  return kSignalColours[setting / 2];
}

// `x` as SvgNumber writes it. A shape's width is taken between two such positions, so that
// shapes side by side share their edge exactly and no pixel between them stays blank.
double Snapped(double x) { return std::round(x * 100) / 100; }

// "60 s", or for an hour and more "1:00:00 (3600 s)": how a message names a time; with a
// time of day for second 0 (`clock` not negative), that time of day.
std::string Moment(long long seconds, long long clock) {
  if (clock >= 0) return FormatClockTime(clock + seconds, true);
  if (seconds < kHour) return std::to_string(seconds) + " s";
  return FormatClockTime(seconds, true) + " (" + std::to_string(seconds) + " s)";
}

// Draws one row's bars from intervals given in time order, end to end. An interval at
// least a pixel wide is drawn as it is: a rectangle with a tooltip when it has room for
// one, else a piece of its setting's path. Narrower ones are gathered by pixel column, and
// the column shows each colour's share of its time, flashing counted under its colour:
// red behind, green from the top, amber from the bottom, in whole pixels of the bar's
// height. Columns side by side with the same share of a colour merge into one piece, and
// each colour's pieces are one path, written at Finish. So the row's size follows the
// plot's width however many intervals the run has.
class BarPainter {
 public:
  BarPainter(std::ostream& out, double top, const TimeLabels& labels)
      : f_out(out), f_top(top), f_labels(labels) {}

  // The interval from `from` to `to` seconds, drawn from x_from to x_to.
  void Add(double x_from, double x_to, long long from, long long to, int setting);
  void Finish();
  // Whether some columns showed shares.
  bool Merged() const { return f_merged; }

 private:
  // The pieces of one colour: the one being extended, and the path of the closed ones.
  struct Layer {
    bool open = false;
    double height = 0;
    double from = 0;
    double to = 0;
    std::string path;
  };

  void WriteBar(double x_from, double x_to, long long from, long long to, int setting);
  static std::string Piece(double x_from, double x_to, double y, double height);
  void AddNarrow(double x_from, double x_to, int setting);
  void CloseColumn();
  void Extend(int colour, double height);
  void Close(int colour);
  double PieceTop(int colour, double height) const {
    return colour == SignalSetting::ecAmber ? f_top + kBarHeight - height : f_top;
  }

  std::ostream& f_out;
  double f_top;
  const TimeLabels& f_labels;
  bool f_merged = false;
  // The pixel column being gathered: where its intervals start and end, and the width
  // each colour holds in it.
  bool f_column_open = false;
  double f_column = 0;
  double f_column_from = 0;
  double f_column_to = 0;
  double f_widths[3] = {};
  Layer f_layers[3];                  // by colour
  std::string f_bars[kSettingCount];  // the path of the bars too narrow for a tooltip, by setting
};

// A rectangle as a piece of a path: "Mx yhWIDTHvHEIGHTh-WIDTHz".
std::string BarPainter::Piece(double x_from, double x_to, double y, double height) {
  const std::string width = SvgNumber(Snapped(x_to) - Snapped(x_from));
  return "M" + SvgNumber(x_from) + " " + SvgNumber(y) + "h" + width + "v" + SvgNumber(height) +
         "h-" + width + "z";
}

void BarPainter::Add(double x_from, double x_to, long long from, long long to, int setting) {
  if (x_to - x_from >= 1) {
    CloseColumn();
    for (int colour = 0; colour < 3; ++colour) Close(colour);
    WriteBar(x_from, x_to, from, to, setting);
    return;
  }
  const double boundary = std::floor(x_from) + 1;
  if (x_to <= boundary) {
    AddNarrow(x_from, x_to, setting);
    return;
  }
  AddNarrow(x_from, boundary, setting);
  AddNarrow(boundary, x_to, setting);
}

void BarPainter::WriteBar(double x_from, double x_to, long long from, long long to, int setting) {
  const double width = Snapped(x_to) - Snapped(x_from);
  if (width < kTooltipWidth) {
    f_bars[setting] += Piece(x_from, x_to, f_top, kBarHeight);
    return;
  }
  f_out << "<rect" << SvgAttribute("x", x_from) << SvgAttribute("y", f_top)
        << SvgAttribute("width", width) << SvgAttribute("height", kBarHeight) << " fill=\""
        << Fill(setting) << "\"><title>" << (setting % 2 ? "flashing " : "")
        << kSignalColourNames[setting / 2] << ", " << f_labels.Span(from, to)
        << "</title></rect>\n";
}

void BarPainter::AddNarrow(double x_from, double x_to, int setting) {
  const double column = std::floor(x_from);
  if (f_column_open && column != f_column) CloseColumn();
  if (!f_column_open) {
    f_column_open = true;
    f_column = column;
    f_column_from = x_from;
    std::fill(std::begin(f_widths), std::end(f_widths), 0.0);
  }
  f_column_to = x_to;
  f_widths[setting / 2] += x_to - x_from;
}

void BarPainter::CloseColumn() {
  if (!f_column_open) return;
  f_column_open = false;
  f_merged = true;
  const double width = f_column_to - f_column_from;
  // Whole pixels, at least one for a colour the column holds at all, so that a short green
  // still shows; green keeps its pixels when the two would not fit.
  const auto pixels = [&](int colour, double room) {
    if (f_widths[colour] <= 0) return 0.0;
    return std::min(room, std::max(1.0, std::round(kBarHeight * f_widths[colour] / width)));
  };
  const double green = pixels(SignalSetting::ecGreen, kBarHeight);
  const double amber = pixels(SignalSetting::ecAmber, kBarHeight - green);
  Extend(SignalSetting::ecRed, kBarHeight);
  Extend(SignalSetting::ecGreen, green);
  Extend(SignalSetting::ecAmber, amber);
}

// Continues the colour's piece over the column just closed, or starts another one.
void BarPainter::Extend(int colour, double height) {
  Layer& layer = f_layers[colour];
  if (layer.open && (layer.height != height || f_column_from - layer.to > 1e-9)) Close(colour);
  if (height <= 0) return;
  if (!layer.open) {
    layer.open = true;
    layer.height = height;
    layer.from = f_column_from;
  }
  layer.to = f_column_to;
}

void BarPainter::Close(int colour) {
  Layer& layer = f_layers[colour];
  if (!layer.open) return;
  layer.open = false;
  layer.path += Piece(layer.from, layer.to, PieceTop(colour, layer.height), layer.height);
}

void BarPainter::Finish() {
  CloseColumn();
  for (int setting = 0; setting < kSettingCount; ++setting) {
    if (f_bars[setting].empty()) continue;
    f_out << "<path d=\"" << f_bars[setting] << "\" fill=\"" << Fill(setting) << "\"/>\n";
  }
  for (int colour : {SignalSetting::ecRed, SignalSetting::ecGreen, SignalSetting::ecAmber}) {
    Close(colour);
    if (f_layers[colour].path.empty()) continue;
    f_out << "<path d=\"" << f_layers[colour].path << "\" fill=\"" << kSignalColours[colour]
          << "\"/>\n";
  }
}

// Detection markers of one kind on one row, in time order: a triangle pointing down at
// each, and markers closer than half a marker's width merged into one shape that spans
// them, so that a row's markers grow with the plot's width, not with the detections.
class MarkPainter {
 public:
  explicit MarkPainter(double top) : f_top(top) {}
  void Add(double x) {
    if (f_open && x >= f_from && x - f_to < kMarkWidth / 2) {
      f_to = std::max(f_to, x);
      return;
    }
    Close();
    f_open = true;
    f_from = f_to = x;
  }
  // The path of all the markers.
  const std::string& Path() {
    Close();
    return f_path;
  }

 private:
  void Close() {
    if (!f_open) return;
    f_open = false;
    f_path += "M" + SvgNumber(f_from - kMarkWidth / 2) + " " + SvgNumber(f_top + 1) + "H" +
              SvgNumber(f_to + kMarkWidth / 2) + "l-4 7H" + SvgNumber(f_from) + "z";
  }

  double f_top;
  bool f_open = false;
  double f_from = 0;
  double f_to = 0;
  std::string f_path;
};

// A start of a phase: each phase change of junctra's runs, each begin green of a
// controller's.
struct PhaseStart {
  long long time;
  const std::string* phase;
};

std::vector<PhaseStart> PhaseStarts(const RunLog& log) {
  std::vector<PhaseStart> starts;
  if (!log.IsControllers()) {
    for (std::size_t index = 0; index < log.headings.size(); index += 2) {
      starts.push_back({log.headings[index].time, &log.headings[index].phase});
    }
    return starts;
  }
  for (const RunHeading& heading : log.headings) {
    for (const PhaseChange& change : heading.changes) {
      if (change.kind == PhaseChange::kBeginGreen) {
        starts.push_back({heading.time, &log.phases[change.phase]});
      }
    }
  }
  return starts;
}

class Diagram {
 public:
  Diagram(const RunLog& log, long long end, const DiagramWindow& window, std::ostream& out);
  void Write();

 private:
  // Times are in ticks of the run's clock; the labels and the axis read whole seconds.
  double X(long long time) const {
    return f_plot_left + static_cast<double>(time - f_start) * f_pixels_per_tick;
  }
  // The start in seconds: whole ones as digits, else with the decimals of a tick.
  std::string StartText() const {
    if (f_start % f_ticks_per_second == 0) return std::to_string(WholeSeconds(f_start));
    return FormatQuotient(f_start, static_cast<unsigned long long>(f_ticks_per_second),
                          TickPlaces(f_ticks_per_second));
  }
  long long WholeSeconds(long long ticks) const { return ticks / f_ticks_per_second; }
  double RowTop(std::size_t stream) const {
    return f_rows_top + static_cast<double>(stream) * kRowHeight;
  }
  std::string Span(long long from, long long to) const {
    return f_labels.Span(WholeSeconds(from), WholeSeconds(to));
  }
  void MarkDetections();
  void GatherChanges();
  void WriteDefinitions();
  void WriteTitle();
  void WriteAxis();
  void WritePhaseNames();
  void WriteRow(std::size_t stream);
  void WriteDetections(std::size_t stream);
  void WriteLegend();

  const RunLog& f_log;
  long long f_ticks_per_second;
  long long f_run_start;
  long long f_run_end;
  long long f_start;
  long long f_end;
  TimeLabels f_labels;
  std::ostream& f_out;
  bool f_merged = false;  // some pixel columns show shares of colours
  // The markers of a stream's detections in the window: those at steady red, and those
  // the stream ignored.
  struct Marks {
    MarkPainter at_red;
    MarkPainter ignored;
  };
  // A stream's signal from a heading on, where it changed.
  struct Change {
    long long time;
    SignalSetting setting;
  };
  std::vector<Marks> f_marks;                  // per stream
  std::vector<std::vector<Change>> f_changes;  // per stream, up to the window's end
  double f_plot_left;
  double f_plot_width;
  double f_pixels_per_tick;
  double f_rows_top;
  double f_axis_y;
  double f_width;
  double f_height;
};

Diagram::Diagram(const RunLog& log, long long end, const DiagramWindow& window, std::ostream& out)
    : f_log(log),
      f_ticks_per_second(log.ticks_per_second),
      f_run_start(log.headings.front().time),
      f_run_end(end),
      f_start(std::max(window.from, f_run_start)),
      f_end(window.to < 0 ? end : window.to),
      f_labels(WholeSeconds(end - f_run_start), window.clock),
      f_out(out) {
  std::size_t longest = 0;
  for (const std::string& name : log.streams) {
    longest = std::max(longest, XmlTextLength(name, kLongestStreamLabel));
  }
  f_plot_left = 20 + static_cast<double>(longest) * kLabelCharWidth;
  const double ticks = static_cast<double>(std::max(f_end - f_start, 1LL));
  f_plot_width = PlotWidth(WholeSeconds(f_end - f_start));
  f_pixels_per_tick = f_plot_width / ticks;
  f_rows_top = kTitleBand + kPhaseBand;
  f_axis_y = f_rows_top + static_cast<double>(log.streams.size()) * kRowHeight + 4;
  // Room on the right for the last tick's label and a phase name near the end, and for
  // the legend under the plot.
  f_width = std::max(f_plot_left + f_plot_width + kLongestLabel * kSmallLabelCharWidth / 2,
                     f_plot_left + 560);
  f_height = f_axis_y + 70;
  // Whole pixels, so that a picture taken of the diagram is exactly its size.
  f_width = std::ceil(f_width);
  f_height = std::ceil(f_height);
  MarkDetections();
  GatherChanges();
}

// Each detection in the window is marked on every stream of its name, in one walk over the
// detections, whose markers merge as they come. A name is looked up once, then found by its
// place in the run's table of names.
void Diagram::MarkDetections() {
  std::unordered_map<std::string, std::vector<std::size_t>> streams_by_name;
  for (std::size_t stream = 0; stream < f_log.streams.size(); ++stream) {
    streams_by_name[f_log.streams[stream]].push_back(stream);
  }
  const std::vector<std::size_t> kNone;
  std::vector<std::pair<const std::string*, const std::vector<std::size_t>*>> by_index;
  for (std::size_t stream = 0; stream < f_log.streams.size(); ++stream) {
    f_marks.push_back({MarkPainter(RowTop(stream)), MarkPainter(RowTop(stream))});
  }
  for (std::size_t index = 0; index < f_log.detections.size(); ++index) {
    const RunDetection& detection = f_log.detections[index];
    if (detection.time < f_start || detection.time > f_end) continue;
    // A name is known by its place and by its text's address, which no other name shares.
    const std::string* text = &detection.stream.str();
    const std::size_t name = std::min(detection.stream.Index(), f_log.detections.size());
    if (name >= by_index.size()) by_index.resize(name + 1, {nullptr, nullptr});
    if (by_index[name].first != text) {
      const auto found = streams_by_name.find(*text);
      by_index[name] = {text, found == streams_by_name.end() ? &kNone : &found->second};
    }
    const std::vector<SignalSetting>& showing = f_log.headings[detection.heading].settings;
    for (std::size_t stream : *by_index[name].second) {
      Marks& marks = f_marks[stream];
      const bool red = SameSetting(showing[stream], SignalFace::sf_red);
      (red ? marks.at_red : marks.ignored).Add(X(detection.time));
    }
  }
}

// Every stream's changes of signal, from the run's first heading to the window's end, in
// one walk over the headings.
void Diagram::GatherChanges() {
  f_changes.assign(f_log.streams.size(), {});
  const std::vector<SignalSetting>* previous = nullptr;
  for (const RunHeading& heading : f_log.headings) {
    if (previous && heading.time >= f_end) break;
    for (std::size_t stream = 0; stream < heading.settings.size(); ++stream) {
      if (previous && SameSetting(heading.settings[stream], (*previous)[stream])) continue;
      f_changes[stream].push_back({heading.time, heading.settings[stream]});
    }
    previous = &heading.settings;
  }
}

void Diagram::WriteDefinitions() {
  f_out << "<defs>\n";
  for (int state = 0; state < 3; ++state) {
    f_out << "<pattern id=\"flashing-" << kSignalColourNames[state]
          << "\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
             "patternTransform=\"rotate(45)\"><rect width=\"6\" height=\"6\" fill=\""
          << kBackgroundColour << "\"/><rect width=\"3\" height=\"6\" fill=\""
          << kSignalColours[state] << "\"/></pattern>\n";
  }
  f_out << "</defs>\n";
}

void Diagram::WriteTitle() {
  f_out << "<text x=\"10\" y=\"20\" font-size=\"" << kTitleFontSize
        << "\" font-weight=\"bold\" fill=\"" << kInkColour << "\">Signal timing, "
        << Span(f_start, f_end);
  if (f_start > f_run_start || f_end < f_run_end) {
    f_out << ", of a run from " << Span(f_run_start, f_run_end);
  }
  f_out << "</text>\n";
}

void Diagram::WriteAxis() {
  WriteTimeAxis(
      TimeAxis{WholeSeconds(f_start), WholeSeconds(f_end), f_plot_left, f_plot_width,
               f_pixels_per_tick * static_cast<double>(f_ticks_per_second), f_rows_top, f_axis_y},
      f_labels, f_out);
}

void Diagram::WritePhaseNames() {
  const double label_lines[] = {kTitleBand + 14, kTitleBand + 28};
  double line_ends[] = {-1e9, -1e9};
  // Puts the name on the first line with room for it, with a guide down through the rows.
  const auto place_label = [&](double x, const std::string& phase) {
    const double width =
        static_cast<double>(XmlTextLength(phase, kLongestLabel)) * kSmallLabelCharWidth;
    for (int line = 0; line < 2; ++line) {
      if (x < line_ends[line] + 6) continue;
      f_out << "<text" << SvgAttribute("x", x + 2) << SvgAttribute("y", label_lines[line]) << ">"
            << SvgLabel(phase, kLongestLabel) << "</text>\n";
      f_out << "<line" << SvgAttribute("x1", x) << SvgAttribute("y1", label_lines[line] - 10)
            << SvgAttribute("x2", x) << SvgAttribute("y2", f_axis_y)
            << " stroke=\"#9a9a9a\" stroke-dasharray=\"2 3\"/>\n";
      line_ends[line] = x + 2 + width;
      return true;
    }
    return false;
  };
  std::string marks;
  double last_mark = -1e9;
  std::size_t changes = 0;
  std::size_t labelled = 0;
  const PhaseStart* running = nullptr;  // the phase that runs when the window opens
  f_out << "<g class=\"phases\" font-size=\"" << kSmallFontSize << "\" fill=\"" << kInkColour
        << "\">\n";
  const std::vector<PhaseStart> starts = PhaseStarts(f_log);
  for (const PhaseStart& start : starts) {
    if (start.time > f_end) break;
    if (start.time < f_start) {
      running = &start;
      continue;
    }
    if (running && start.time > f_start) place_label(X(f_start), *running->phase);
    running = nullptr;
    const double x = X(start.time);
    ++changes;
    if (x - last_mark >= 2) {
      marks += "M" + SvgNumber(x) + " " + SvgNumber(kTitleBand + 32) + "v6";
      last_mark = x;
    }
    if (place_label(x, *start.phase)) ++labelled;
  }
  if (running) place_label(X(f_start), *running->phase);
  if (!marks.empty()) f_out << "<path d=\"" << marks << "\" stroke=\"#666\"/>\n";
  f_out << "</g>\n";
  if (labelled < changes) {
    f_out << "<text" << SvgAttribute("x", f_width - 8) << " y=\"20\" font-size=\"" << kSmallFontSize
          << "\" text-anchor=\"end\" fill=\"#666\">" << labelled << " of " << changes
          << " phase changes named</text>\n";
  }
}

void Diagram::WriteRow(std::size_t stream) {
  const double top = RowTop(stream);
  f_out << "<g class=\"stream\" data-stream=\"" << XmlText(f_log.streams[stream]) << "\""
        << SvgAttribute("data-bar-top", top + kBarOffset)
        << SvgAttribute("data-bar-height", kBarHeight) << ">\n";
  f_out << "<text x=\"10\"" << SvgAttribute("y", top + kBarOffset + 12) << " font-size=\""
        << kLabelFontSize << "\">" << SvgLabel(f_log.streams[stream], kLongestStreamLabel)
        << "</text>\n";
  f_out << "<g shape-rendering=\"crispEdges\">\n";
  BarPainter bars(f_out, top + kBarOffset, f_labels);
  const auto paint = [&](long long from, long long to, const SignalSetting& setting) {
    const long long shown_from = std::max(from, f_start);
    const long long shown_to = std::min(to, f_end);
    if (shown_to <= shown_from) return;
    bars.Add(X(shown_from), X(shown_to), WholeSeconds(from), WholeSeconds(to),
             SettingIndex(setting));
  };
  const std::vector<Change>& changes = f_changes[stream];
  for (std::size_t index = 0; index < changes.size(); ++index) {
    const long long to = index + 1 < changes.size() ? changes[index + 1].time : f_run_end;
    paint(changes[index].time, to, changes[index].setting);
  }
  bars.Finish();
  f_merged = f_merged || bars.Merged();
  f_out << "</g>\n";
  WriteDetections(stream);
  f_out << "</g>\n";
}

void Diagram::WriteDetections(std::size_t stream) {
  MarkPainter& ignored = f_marks[stream].ignored;
  MarkPainter& at_red = f_marks[stream].at_red;
  // The detections at red, which make a wait, over the ignored ones.
  if (!ignored.Path().empty()) {
    f_out << "<path d=\"" << ignored.Path() << "\" fill=\"" << kBackgroundColour << "\" stroke=\""
          << kInkColour << "\"/>\n";
  }
  if (!at_red.Path().empty()) {
    f_out << "<path d=\"" << at_red.Path() << "\" fill=\"" << kInkColour << "\" stroke=\""
          << kInkColour << "\"/>\n";
  }
}

void Diagram::WriteLegend() {
  const double y = f_axis_y + 44;
  double x = f_plot_left;
  f_out << "<g class=\"legend\" font-size=\"" << kSmallFontSize << "\" fill=\"" << kAxisColour
        << "\">\n";
  const struct {
    SignalSetting setting;
    const char* label;
  } kKeys[] = {{SignalFace::sf_green, "green"},
               {SignalFace::sf_amber, "amber"},
               {SignalFace::sf_red, "red"},
               {SignalFace::sf_flash_amber, "flashing (hatched)"}};
  for (const auto& key : kKeys) {
    f_out << "<rect" << SvgAttribute("x", x) << SvgAttribute("y", y)
          << " width=\"16\" height=\"10\" fill=\"" << Fill(SettingIndex(key.setting)) << "\"/><text"
          << SvgAttribute("x", x + 21) << SvgAttribute("y", y + 9) << ">" << key.label
          << "</text>\n";
    x += 36 + kSmallLabelCharWidth * static_cast<double>(std::string(key.label).size());
  }
  const struct {
    const char* fill;
    const char* label;
  } kMarks[] = {{kInkColour, "detection at red"}, {kBackgroundColour, "detection ignored"}};
  for (const auto& mark : kMarks) {
    f_out << "<path d=\"M" << SvgNumber(x) << ' ' << SvgNumber(y + 1) << "h8l-4 7z\" fill=\""
          << mark.fill << "\" stroke=\"" << kInkColour << "\"/><text" << SvgAttribute("x", x + 13)
          << SvgAttribute("y", y + 9) << ">" << mark.label << "</text>\n";
    x += 40 + kSmallLabelCharWidth * 16;
  }
  if (f_merged) {
    f_out << "<rect" << SvgAttribute("x", x) << SvgAttribute("y", y)
          << " width=\"16\" height=\"10\" fill=\"" << kSignalColours[SignalSetting::ecRed]
          << "\"/><rect" << SvgAttribute("x", x) << SvgAttribute("y", y)
          << " width=\"16\" height=\"3\" fill=\"" << kSignalColours[SignalSetting::ecGreen]
          << "\"/><rect" << SvgAttribute("x", x) << SvgAttribute("y", y + 8)
          << " width=\"16\" height=\"2\" fill=\"" << kSignalColours[SignalSetting::ecAmber]
          << "\"/><text" << SvgAttribute("x", x + 21) << SvgAttribute("y", y + 9)
          << ">within a pixel: each colour's share of its time</text>\n";
  }
  f_out << "</g>\n";
}

void Diagram::Write() {
  char scale[32];
  std::snprintf(scale, sizeof scale, "%.10g",
                f_pixels_per_tick * static_cast<double>(f_ticks_per_second));
  f_out << "<svg xmlns=\"http://www.w3.org/2000/svg\"" << SvgAttribute("width", f_width)
        << SvgAttribute("height", f_height) << " viewBox=\"0 0 " << SvgNumber(f_width) << ' '
        << SvgNumber(f_height) << "\" font-family=\"" << kSvgFontFamily << "\" data-start=\""
        << StartText() << "\"" << SvgAttribute("data-plot-left", f_plot_left)
        << " data-pixels-per-second=\"" << scale << "\">\n";
  WriteDefinitions();
  f_out << "<rect width=\"100%\" height=\"100%\" fill=\"" << kBackgroundColour << "\"/>\n";
  WriteTitle();
  WriteAxis();
  WritePhaseNames();
  for (std::size_t stream = 0; stream < f_log.streams.size(); ++stream) WriteRow(stream);
  WriteLegend();
  f_out << "</svg>\n";
}

}  // namespace

bool FitDiagramWindow(const RunLog& log, long long end, DiagramWindow* window, std::string* error) {
  // On the run's clock: the window's ticks become the run's.
  const long long ticks = log.ticks_per_second;
  if (window->ticks_per_second != ticks) {
    // A time beyond any the run's clock holds stays beyond it, and so is refused below.
    const auto convert = [&](long long time) {
      long long converted = 0;
      return __builtin_mul_overflow(time / window->ticks_per_second, ticks, &converted) ? LLONG_MAX
                                                                                        : converted;
    };
    window->from = convert(window->from);
    if (window->to >= 0) window->to = convert(window->to);
    window->ticks_per_second = ticks;
  }
  const long long start = log.headings.front().time;
  const long long clock = window->clock;
  const auto moment = [&](long long time) { return Moment(time / ticks, clock); };
  if (window->to > end) {
    *error = "--to " + moment(window->to) + " is after the run's end, " + moment(end);
    return false;
  }
  if (window->to >= 0 && window->to <= start) {
    *error = "--to " + moment(window->to) + " is not after the run's start, " + moment(start);
    return false;
  }
  if (window->to < 0) window->to = end;
  if (window->from > start && window->from >= window->to) {
    *error = "--from " + moment(window->from) + " is not before the run's end, " + moment(end);
    return false;
  }
  window->from = std::max(window->from, start);
  return true;
}

void WriteTimingDiagram(const RunLog& log, long long end, const DiagramWindow& window,
                        std::ostream& out) {
  Diagram(log, end, window, out).Write();
}

}  // namespace junctra::tools
