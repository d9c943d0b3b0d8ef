/*
 * Draws a finished run as one SVG picture, streamed element by element to the output. The
 * constructor settles the whole geometry first, from the run's length and its stream names, and
 * the writing methods only read it afterwards. Two mappings place everything: X turns a time into
 * a horizontal position and RowTop turns a stream's index into a vertical one. Write then calls
 * the parts from back to front, since SVG paints later elements over earlier ones. Elements that
 * would fall too close together on a long run are dropped rather than squeezed in.
 */
#include "runsvg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "code/siglist.h"
#include "tools/svgstyle.h"

namespace {

const double kMinPlotWidth = 600;
const double kMaxPlotWidth = 1600;
const double kPixelsPerSecond = 10;  // for short runs, until the widest plot is reached
const std::size_t kLongestLabel = 24;
const std::size_t kLongestStreamLabel = 30;
// The marker zone of 10 and the bar of 16 leave a gap of 4 below each bar, where the phase guides
// show through.
const double kRowHeight = 30;
const double kBarOffset = 10;  // the marker zone above the bar
const double kBarHeight = 16;
const double kTitleBand = 34;
const double kPhaseBand = 44;
const double kMinTickSpacing = 64;

// A name cut to `limit` characters, with its whole text as a tooltip when cut.
std::string Label(const std::string& name, std::size_t limit) {
  // The test relies on XmlTextLength giving more than `limit` for a name that is too long.
  std::string label = XmlText(name, limit);
  if (XmlTextLength(name, limit) > limit) label += "<title>" + XmlText(name) + "</title>";
  return label;
}

// The smallest step of 1, 2 or 5 times a power of ten whose ticks lie far enough apart.
long long TickStep(double pixels_per_second) {
  // At 10 pixels per second the steps 1, 2 and 5 give 10, 20 and 50 pixels, all under 64, so the
  // step is 10 seconds. At 8 pixels per second it is 10 as well, with ticks 80 pixels apart.
  for (long long power = 1;; power *= 10) {
    for (long long factor : {1, 2, 5}) {
      if (factor * power * pixels_per_second >= kMinTickSpacing) return factor * power;
    }
    // Stops the search before `power` or its multiple by 5 can overflow, however small the scale.
    if (power > (1LL << 50)) return power;
  }
}

// Holds references to the log and the stream, so both must outlive it. The geometry is fixed once
// constructed.
class Diagram {
 public:
  Diagram(const RunLog& log, long long end, std::ostream& out);
  void Write();

 private:
  double X(long long time) const {
    // The start is subtracted as an integer, before the conversion to double, so large clock times
    // lose no precision. Nothing is clamped: a time outside the run lands outside the plot.
    return f_plot_left + static_cast<double>(time - f_start) * f_pixels_per_second;
  }
  double RowTop(std::size_t stream) const {
    return f_rows_top + static_cast<double>(stream) * kRowHeight;
  }
  void WriteDefinitions();
  void WriteAxis();
  void WritePhaseNames();
  void WriteRow(std::size_t stream);
  void WriteBar(std::size_t stream, long long from, long long to, const SignalSetting& setting);
  void WriteDetections(std::size_t stream);
  void WriteLegend();
  std::string Fill(const SignalSetting& setting) const;

  const RunLog& f_log;
  long long f_start;
  long long f_end;
  std::ostream& f_out;
  double f_plot_left;
  double f_plot_width;
  double f_pixels_per_second;
  double f_rows_top;
  double f_axis_y;
  double f_width;
  double f_height;
};

// Needs at least one heading, whose time is the left edge of the plot.
Diagram::Diagram(const RunLog& log, long long end, std::ostream& out)
    : f_log(log), f_start(log.headings.front().time), f_end(end), f_out(out) {
  std::size_t longest = 0;
  for (const std::string& name : log.streams) {
    longest = std::max(longest, XmlTextLength(name, kLongestStreamLabel));
  }
  f_plot_left = 20 + static_cast<double>(longest) * kLabelCharWidth;
  // A run of no length counts as 1 second, which keeps the scale below from dividing by zero.
  const double seconds = static_cast<double>(std::max(end - f_start, 1LL));
  // A run of 30 s would take 300 pixels and is widened to 600, so 20 per second; one of 100 s
  // takes 1000 at the usual 10; one of 3600 s is held to 1600, about 0.44 per second.
  f_plot_width = std::min(std::max(seconds * kPixelsPerSecond, kMinPlotWidth), kMaxPlotWidth);
  f_pixels_per_second = f_plot_width / seconds;
  f_rows_top = kTitleBand + kPhaseBand;
  f_axis_y = f_rows_top + static_cast<double>(log.streams.size()) * kRowHeight + 4;
  // Room on the right for the last tick's label and a phase name near the end, and for
  // the legend under the plot.
  f_width = std::max(f_plot_left + f_plot_width + kLongestLabel * kSmallLabelCharWidth / 2,
                     f_plot_left + 560);
  // The 70 pixels hold the tick labels, the word "seconds" and the legend, which starts 44 below
  // the axis.
  f_height = f_axis_y + 70;
  // Whole pixels, so that a picture taken of the diagram is exactly its size.
  f_width = std::ceil(f_width);
  f_height = std::ceil(f_height);
}

// A flashing signal refers to a pattern by its colour name, so the ids built here and in
// WriteDefinitions must stay the same.
std::string Diagram::Fill(const SignalSetting& setting) const {
  if (setting.IsFlashing()) {
    return std::string("url(#flashing-") + kSignalColourNames[setting.GetState()] + ")";
  }
  return kSignalColours[setting.GetState()];
}

void Diagram::WriteDefinitions() {
  f_out << "<defs>\n";
  for (int state = 0; state < 3; ++state) {
    f_out << "<pattern id=\"flashing-" << kSignalColourNames[state]
          << "\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
             "patternTransform=\"rotate(45)\"><rect width=\"6\" height=\"6\" fill=\"#fff\"/>"
             "<rect width=\"3\" height=\"6\" fill=\""
          << kSignalColours[state] << "\"/></pattern>\n";
  }
  f_out << "</defs>\n";
}

void Diagram::WriteAxis() {
  const long long step = TickStep(f_pixels_per_second);
  // Rounds down to a multiple of the step, also for a negative start, and the next line moves up
  // if that falls before the run. With step 10, a start of 37 gives 30 and then 40; a start of -3
  // gives -10 and then 0.
  long long first = f_start - (f_start % step + step) % step;
  if (first < f_start) first += step;
  f_out << "<g class=\"axis\" font-size=\"11\" text-anchor=\"middle\" fill=\"#333\">\n";
  for (long long tick = first; tick <= f_end; tick += step) {
    const std::string x = SvgNumber(X(tick));
    f_out << "<line x1=\"" << x << "\" y1=\"" << SvgNumber(f_rows_top) << "\" x2=\"" << x
          << "\" y2=\"" << SvgNumber(f_axis_y) << "\" stroke=\"#e4e4e4\"/>";
    f_out << "<line x1=\"" << x << "\" y1=\"" << SvgNumber(f_axis_y) << "\" x2=\"" << x
          << "\" y2=\"" << SvgNumber(f_axis_y + 5) << "\" stroke=\"#333\"/>";
    f_out << "<text x=\"" << x << "\" y=\"" << SvgNumber(f_axis_y + 17) << "\">" << tick
          << "</text>\n";
    if (tick > f_end - step) break;  // no overflow past the largest time
  }
  f_out << "<line x1=\"" << SvgNumber(f_plot_left) << "\" y1=\"" << SvgNumber(f_axis_y)
        << "\" x2=\"" << SvgNumber(f_plot_left + f_plot_width) << "\" y2=\"" << SvgNumber(f_axis_y)
        << "\" stroke=\"#333\"/>\n";
  f_out << "<text x=\"" << SvgNumber(f_plot_left + f_plot_width) << "\" y=\""
        << SvgNumber(f_axis_y + 32) << "\" text-anchor=\"end\">seconds</text>\n</g>\n";
}

void Diagram::WritePhaseNames() {
  const double label_lines[] = {kTitleBand + 14, kTitleBand + 28};
  // Far to the left of any position, so the first name and the first mark always find room.
  double line_ends[] = {-1e9, -1e9};
  double last_mark = -1e9;
  std::size_t changes = 0;
  std::size_t labelled = 0;
  f_out << "<g class=\"phases\" font-size=\"11\" fill=\"#222\">\n";
  // Headings come in pairs for each phase, so every second one, from the first, is a phase change.
  for (std::size_t index = 0; index < f_log.headings.size(); index += 2) {
    const RunHeading& heading = f_log.headings[index];
    const double x = X(heading.time);
    ++changes;
    if (x - last_mark >= 2) {
      f_out << "<line x1=\"" << SvgNumber(x) << "\" y1=\"" << SvgNumber(kTitleBand + 32)
            << "\" x2=\"" << SvgNumber(x) << "\" y2=\"" << SvgNumber(kTitleBand + 38)
            << "\" stroke=\"#666\"/>\n";
      last_mark = x;
    }
    const double width =
        static_cast<double>(XmlTextLength(heading.phase, kLongestLabel)) * kSmallLabelCharWidth;
    // A name takes the upper line if it is free there, else the lower, else it is left out. If a
    // name ends at 132, one at 120 goes to the lower line, while one at 138 or beyond fits on the
    // upper again.
    for (int line = 0; line < 2; ++line) {
      if (x < line_ends[line] + 6) continue;
      f_out << "<text x=\"" << SvgNumber(x + 2) << "\" y=\"" << SvgNumber(label_lines[line])
            << "\">" << Label(heading.phase, kLongestLabel) << "</text>\n";
      // A guide under the bars, seen in the gaps between rows.
      f_out << "<line x1=\"" << SvgNumber(x) << "\" y1=\"" << SvgNumber(label_lines[line] - 10)
            << "\" x2=\"" << SvgNumber(x) << "\" y2=\"" << SvgNumber(f_axis_y)
            << "\" stroke=\"#9a9a9a\" "
            << "stroke-dasharray=\"2 3\"/>\n";
      line_ends[line] = x + 2 + width;
      ++labelled;
      break;
    }
  }
  f_out << "</g>\n";
  if (labelled < changes) {
    f_out << "<text x=\"" << SvgNumber(f_width - 8) << "\" y=\"20\" font-size=\"11\" "
          << "text-anchor=\"end\" fill=\"#666\">" << labelled << " of " << changes
          << " phase changes named</text>\n";
  }
}

void Diagram::WriteBar(std::size_t stream, long long from, long long to,
                       const SignalSetting& setting) {
  // Two headings can share a time, and an interval of no length has no bar.
  if (to <= from) return;
  const double x = X(from);
  const double width = X(to) - x;
  f_out << "<rect x=\"" << SvgNumber(x) << "\" y=\"" << SvgNumber(RowTop(stream) + kBarOffset)
        << "\" width=\"" << SvgNumber(width) << "\" height=\"" << SvgNumber(kBarHeight)
        << "\" fill=\"" << Fill(setting) << "\"";
  // Bars under 3 pixels wide get no tooltip.
  if (width < 3) {
    f_out << "/>\n";
    return;
  }
  f_out << "><title>" << (setting.IsFlashing() ? "flashing " : "")
        << kSignalColourNames[setting.GetState()] << ", " << from << " to " << to
        << " s</title></rect>\n";
}

void Diagram::WriteRow(std::size_t stream) {
  const double top = RowTop(stream);
  f_out << "<g class=\"stream\" data-stream=\"" << XmlText(f_log.streams[stream])
        << "\" data-bar-top=\"" << SvgNumber(top + kBarOffset) << "\" data-bar-height=\""
        << SvgNumber(kBarHeight) << "\">\n";
  f_out << "<text x=\"10\" y=\"" << SvgNumber(top + kBarOffset + 12) << "\" font-size=\"12\">"
        << Label(f_log.streams[stream], kLongestStreamLabel) << "</text>\n";
  f_out << "<g shape-rendering=\"crispEdges\">\n";
  long long from = f_start;
  SignalSetting showing = f_log.headings.front().settings[stream];
  // Neighbouring intervals with the same setting merge into one bar: green at 0 and 10, then red
  // at 20, gives a single green bar from 0 to 20.
  for (const RunHeading& heading : f_log.headings) {
    if (heading.settings[stream] == showing) continue;
    WriteBar(stream, from, heading.time, showing);
    from = heading.time;
    showing = heading.settings[stream];
  }
  // No later heading closes the last bar, so it runs to the end of the run.
  WriteBar(stream, from, f_end, showing);
  f_out << "</g>\n";
  WriteDetections(stream);
  f_out << "</g>\n";
}

void Diagram::WriteDetections(std::size_t stream) {
  const double top = RowTop(stream);
  // A marker that would cover the last one of its kind adds nothing to the picture.
  double last_x[] = {-1e9, -1e9};
  for (const RunDetection& detection : f_log.detections) {
    if (detection.stream != f_log.streams[stream]) continue;
    // The signal comes from the heading the detection was replayed under, not from a search by
    // time. The result also picks the entry of `last_x`, so filled and hollow markers are thinned
    // separately.
    const bool at_red = f_log.headings[detection.heading].settings[stream] == SignalFace::sf_red;
    const double x = X(detection.time);
    if (x - last_x[at_red] < 1) continue;
    last_x[at_red] = x;
    // A triangle pointing down, its tip at the detection's time and 2 pixels above the bar.
    f_out << "<path d=\"M" << SvgNumber(x - 4) << ' ' << SvgNumber(top + 1) << "h8l-4 7z\" fill=\""
          << (at_red ? "#222" : "#fff") << "\" stroke=\"#222\"/>\n";
  }
}

void Diagram::WriteLegend() {
  const double y = f_axis_y + 44;
  double x = f_plot_left;
  f_out << "<g class=\"legend\" font-size=\"11\" fill=\"#333\">\n";
  const struct {
    SignalSetting setting;
    const char* label;
  } kKeys[] = {{SignalFace::sf_green, "green"},
               {SignalFace::sf_amber, "amber"},
               {SignalFace::sf_red, "red"},
               {SignalFace::sf_flash_amber, "flashing (hatched)"}};
  for (const auto& key : kKeys) {
    f_out << "<rect x=\"" << SvgNumber(x) << "\" y=\"" << SvgNumber(y) << "\" width=\"16\" "
          << "height=\"10\" fill=\"" << Fill(key.setting) << "\"/><text x=\"" << SvgNumber(x + 21)
          << "\" y=\"" << SvgNumber(y + 9) << "\">" << key.label << "</text>\n";
    // Swatch, gap and spacing take 36 pixels, and the label's estimated width comes on top.
    x += 36 + kSmallLabelCharWidth * static_cast<double>(std::string(key.label).size());
  }
  f_out << "<path d=\"M" << SvgNumber(x) << ' ' << SvgNumber(y + 1)
        << "h8l-4 7z\" fill=\"#222\" stroke=\"#222\"/><text x=\"" << SvgNumber(x + 13) << "\" y=\""
        << SvgNumber(y + 9) << "\">detection at red</text>\n";
  // The 16 is the length of "detection at red", and must follow that text if it changes.
  x += 40 + kSmallLabelCharWidth * 16;
  f_out << "<path d=\"M" << SvgNumber(x) << ' ' << SvgNumber(y + 1)
        << "h8l-4 7z\" fill=\"#fff\" stroke=\"#222\"/><text x=\"" << SvgNumber(x + 13) << "\" y=\""
        << SvgNumber(y + 9) << "\">detection ignored</text>\n</g>\n";
}

void Diagram::Write() {
  f_out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << SvgNumber(f_width)
        << "\" height=\"" << SvgNumber(f_height) << "\" viewBox=\"0 0 " << SvgNumber(f_width) << ' '
        << SvgNumber(f_height) << "\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\" "
        << "data-start=\"" << f_start << "\" data-plot-left=\"" << SvgNumber(f_plot_left)
        << "\" data-pixels-per-second=\"" << f_pixels_per_second << "\">\n";
  WriteDefinitions();
  // The background has to precede everything visible, or it would cover it.
  f_out << "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
  f_out << "<text x=\"10\" y=\"20\" font-size=\"14\" font-weight=\"bold\" fill=\"#222\">"
        << "Signal timing, " << f_start << " to " << f_end << " s</text>\n";
  // The axis and phase guides come before the rows, so that the bars hide them except in the gaps.
  WriteAxis();
  WritePhaseNames();
  for (std::size_t stream = 0; stream < f_log.streams.size(); ++stream) WriteRow(stream);
  WriteLegend();
  f_out << "</svg>\n";
}

}  // namespace

void WriteTimingDiagram(const RunLog& log, long long end, std::ostream& out) {
  Diagram(log, end, out).Write();
}
