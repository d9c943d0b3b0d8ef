#include "runsvg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "code/siglist.h"

namespace {

const double kMinPlotWidth = 600;
const double kMaxPlotWidth = 1600;
const double kPixelsPerSecond = 10;  // for short runs, until the widest plot is reached
const double kCharWidth = 7;         // of the 12-pixel font, on average
const double kLabelCharWidth = 6.4;  // of the 11-pixel font of the phase names
const std::size_t kLongestLabel = 24;
const std::size_t kLongestStreamLabel = 30;
const double kRowHeight = 30;
const double kBarOffset = 10;  // the marker zone above the bar
const double kBarHeight = 16;
const double kTitleBand = 34;
const double kPhaseBand = 44;
const double kMinTickSpacing = 64;

const char* const kColours[] = {"#2ca02c", "#ffb000", "#d62728"};  // by eFaceState
const char* const kColourNames[] = {"green", "amber", "red"};

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string number = text;
  while (number.back() == '0') number.pop_back();
  if (number.back() == '.') number.pop_back();
  return number == "-0" ? "0" : number;
}

// The length of the valid UTF-8 sequence at text[i], or 0 when the bytes there are none.
std::size_t Utf8Length(const std::string& text, std::size_t i) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) length = 2;
  if (lead >= 0xe0 && lead <= 0xef) length = 3;
  if (lead >= 0xf0 && lead <= 0xf4) length = 4;
  if (length == 0 || i + length > text.size()) return 0;
  for (std::size_t offset = 1; offset < length; ++offset) {
    if ((static_cast<unsigned char>(text[i + offset]) & 0xc0) != 0x80) return 0;
  }
  return length;
}

// Text as XML character data: markup characters escaped, bytes that are no valid UTF-8
// and control characters (not allowed in XML) shown as U+FFFD, and at most `limit`
// characters, the last of a longer text an ellipsis.
std::string Xml(const std::string& text, std::size_t limit = std::string::npos) {
  std::string xml;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (characters == limit) {
      xml += "\xe2\x80\xa6";
      break;
    }
    const std::size_t length = Utf8Length(text, i);
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    ++characters;
    if (length == 0 || (length == 1 && (byte < 0x20 || byte == 0x7f))) {
      xml += "\xef\xbf\xbd";
      i += length == 0 ? 1 : length;
      continue;
    }
    const char c = text[i];
    if (c == '&') {
      xml += "&amp;";
    } else if (c == '<') {
      xml += "&lt;";
    } else if (c == '>') {
      xml += "&gt;";
    } else if (c == '"') {
      xml += "&quot;";
    } else if (c == '\'') {
      xml += "&apos;";
    } else {
      xml.append(text, i, length);
    }
    i += length;
  }
  return xml;
}

std::size_t CharacterCount(const std::string& text, std::size_t limit) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    const std::size_t length = Utf8Length(text, i);
    i += length == 0 ? 1 : length;
  }
  return std::min(count, limit + 1);
}

// The smallest step of 1, 2 or 5 times a power of ten whose ticks lie far enough apart.
long long TickStep(double pixels_per_second) {
  for (long long power = 1;; power *= 10) {
    for (long long factor : {1, 2, 5}) {
      if (factor * power * pixels_per_second >= kMinTickSpacing) return factor * power;
    }
    if (power > (1LL << 50)) return power;
  }
}

class Diagram {
 public:
  Diagram(const RunLog& log, long long end, std::ostream& out);
  void Write();

 private:
  double X(long long time) const {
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

Diagram::Diagram(const RunLog& log, long long end, std::ostream& out)
    : f_log(log), f_start(log.headings.front().time), f_end(end), f_out(out) {
  std::size_t longest = 0;
  for (const std::string& name : log.streams) {
    longest = std::max(longest, CharacterCount(name, kLongestStreamLabel));
  }
  f_plot_left = 20 + static_cast<double>(longest) * kCharWidth;
  const double seconds = static_cast<double>(std::max(end - f_start, 1LL));
  f_plot_width = std::min(std::max(seconds * kPixelsPerSecond, kMinPlotWidth), kMaxPlotWidth);
  f_pixels_per_second = f_plot_width / seconds;
  f_rows_top = kTitleBand + kPhaseBand;
  f_axis_y = f_rows_top + static_cast<double>(log.streams.size()) * kRowHeight + 4;
  // Room on the right for the last tick's label and a phase name near the end, and for
  // the legend under the plot.
  f_width =
      std::max(f_plot_left + f_plot_width + kLongestLabel * kLabelCharWidth / 2, f_plot_left + 560);
  f_height = f_axis_y + 70;
  // Whole pixels, so that a picture taken of the diagram is exactly its size.
  f_width = std::ceil(f_width);
  f_height = std::ceil(f_height);
}

std::string Diagram::Fill(const SignalSetting& setting) const {
  if (setting.IsFlashing()) {
    return std::string("url(#flashing-") + kColourNames[setting.GetState()] + ")";
  }
  return kColours[setting.GetState()];
}

void Diagram::WriteDefinitions() {
  f_out << "<defs>\n";
  for (int state = 0; state < 3; ++state) {
    f_out << "<pattern id=\"flashing-" << kColourNames[state]
          << "\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
             "patternTransform=\"rotate(45)\"><rect width=\"6\" height=\"6\" fill=\"#fff\"/>"
             "<rect width=\"3\" height=\"6\" fill=\""
          << kColours[state] << "\"/></pattern>\n";
  }
  f_out << "</defs>\n";
}

void Diagram::WriteAxis() {
  const long long step = TickStep(f_pixels_per_second);
  long long first = f_start - (f_start % step + step) % step;
  if (first < f_start) first += step;
  f_out << "<g class=\"axis\" font-size=\"11\" text-anchor=\"middle\" fill=\"#333\">\n";
  for (long long tick = first; tick <= f_end; tick += step) {
    const std::string x = Number(X(tick));
    f_out << "<line x1=\"" << x << "\" y1=\"" << Number(f_rows_top) << "\" x2=\"" << x << "\" y2=\""
          << Number(f_axis_y) << "\" stroke=\"#e4e4e4\"/>";
    f_out << "<line x1=\"" << x << "\" y1=\"" << Number(f_axis_y) << "\" x2=\"" << x << "\" y2=\""
          << Number(f_axis_y + 5) << "\" stroke=\"#333\"/>";
    f_out << "<text x=\"" << x << "\" y=\"" << Number(f_axis_y + 17) << "\">" << tick
          << "</text>\n";
    if (tick > f_end - step) break;  // no overflow past the largest time
  }
  f_out << "<line x1=\"" << Number(f_plot_left) << "\" y1=\"" << Number(f_axis_y) << "\" x2=\""
        << Number(f_plot_left + f_plot_width) << "\" y2=\"" << Number(f_axis_y)
        << "\" stroke=\"#333\"/>\n";
  f_out << "<text x=\"" << Number(f_plot_left + f_plot_width) << "\" y=\"" << Number(f_axis_y + 32)
        << "\" text-anchor=\"end\">seconds</text>\n</g>\n";
}

void Diagram::WritePhaseNames() {
  const double label_lines[] = {kTitleBand + 14, kTitleBand + 28};
  double line_ends[] = {-1e9, -1e9};
  double last_mark = -1e9;
  std::size_t changes = 0;
  std::size_t labelled = 0;
  f_out << "<g class=\"phases\" font-size=\"11\" fill=\"#222\">\n";
  for (std::size_t index = 0; index < f_log.headings.size(); index += 2) {
    const RunHeading& heading = f_log.headings[index];
    const double x = X(heading.time);
    ++changes;
    if (x - last_mark >= 2) {
      f_out << "<line x1=\"" << Number(x) << "\" y1=\"" << Number(kTitleBand + 32) << "\" x2=\""
            << Number(x) << "\" y2=\"" << Number(kTitleBand + 38) << "\" stroke=\"#666\"/>\n";
      last_mark = x;
    }
    const double width =
        static_cast<double>(CharacterCount(heading.phase, kLongestLabel)) * kLabelCharWidth;
    for (int line = 0; line < 2; ++line) {
      if (x < line_ends[line] + 6) continue;
      f_out << "<text x=\"" << Number(x + 2) << "\" y=\"" << Number(label_lines[line]) << "\">"
            << Xml(heading.phase, kLongestLabel) << "</text>\n";
      // A guide under the bars, seen in the gaps between rows.
      f_out << "<line x1=\"" << Number(x) << "\" y1=\"" << Number(label_lines[line] - 10)
            << "\" x2=\"" << Number(x) << "\" y2=\"" << Number(f_axis_y) << "\" stroke=\"#9a9a9a\" "
            << "stroke-dasharray=\"2 3\"/>\n";
      line_ends[line] = x + 2 + width;
      ++labelled;
      break;
    }
  }
  f_out << "</g>\n";
  if (labelled < changes) {
    f_out << "<text x=\"" << Number(f_width - 8) << "\" y=\"20\" font-size=\"11\" "
          << "text-anchor=\"end\" fill=\"#666\">" << labelled << " of " << changes
          << " phase changes named</text>\n";
  }
}

void Diagram::WriteBar(std::size_t stream, long long from, long long to,
                       const SignalSetting& setting) {
  if (to <= from) return;
  const double x = X(from);
  const double width = X(to) - x;
  f_out << "<rect x=\"" << Number(x) << "\" y=\"" << Number(RowTop(stream) + kBarOffset)
        << "\" width=\"" << Number(width) << "\" height=\"" << Number(kBarHeight) << "\" fill=\""
        << Fill(setting) << "\"";
  if (width < 3) {
    f_out << "/>\n";
    return;
  }
  f_out << "><title>" << (setting.IsFlashing() ? "flashing " : "")
        << kColourNames[setting.GetState()] << ", " << from << " to " << to
        << " s</title></rect>\n";
}

void Diagram::WriteRow(std::size_t stream) {
  const double top = RowTop(stream);
  f_out << "<g class=\"stream\" data-stream=\"" << Xml(f_log.streams[stream])
        << "\" data-bar-top=\"" << Number(top + kBarOffset) << "\" data-bar-height=\""
        << Number(kBarHeight) << "\">\n";
  f_out << "<text x=\"10\" y=\"" << Number(top + kBarOffset + 12) << "\" font-size=\"12\">"
        << Xml(f_log.streams[stream], kLongestStreamLabel) << "</text>\n";
  f_out << "<g shape-rendering=\"crispEdges\">\n";
  long long from = f_start;
  SignalSetting showing = f_log.headings.front().settings[stream];
  for (const RunHeading& heading : f_log.headings) {
    if (heading.settings[stream] == showing) continue;
    WriteBar(stream, from, heading.time, showing);
    from = heading.time;
    showing = heading.settings[stream];
  }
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
    const bool at_red = f_log.headings[detection.heading].settings[stream] == SignalFace::sf_red;
    const double x = X(detection.time);
    if (x - last_x[at_red] < 1) continue;
    last_x[at_red] = x;
    f_out << "<path d=\"M" << Number(x - 4) << ' ' << Number(top + 1) << "h8l-4 7z\" fill=\""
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
    f_out << "<rect x=\"" << Number(x) << "\" y=\"" << Number(y) << "\" width=\"16\" "
          << "height=\"10\" fill=\"" << Fill(key.setting) << "\"/><text x=\"" << Number(x + 21)
          << "\" y=\"" << Number(y + 9) << "\">" << key.label << "</text>\n";
    x += 36 + kLabelCharWidth * static_cast<double>(std::string(key.label).size());
  }
  f_out << "<path d=\"M" << Number(x) << ' ' << Number(y + 1)
        << "h8l-4 7z\" fill=\"#222\" stroke=\"#222\"/><text x=\"" << Number(x + 13) << "\" y=\""
        << Number(y + 9) << "\">detection at red</text>\n";
  x += 40 + kLabelCharWidth * 16;
  f_out << "<path d=\"M" << Number(x) << ' ' << Number(y + 1)
        << "h8l-4 7z\" fill=\"#fff\" stroke=\"#222\"/><text x=\"" << Number(x + 13) << "\" y=\""
        << Number(y + 9) << "\">detection ignored</text>\n</g>\n";
}

void Diagram::Write() {
  f_out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Number(f_width) << "\" height=\""
        << Number(f_height) << "\" viewBox=\"0 0 " << Number(f_width) << ' ' << Number(f_height)
        << "\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\" "
        << "data-start=\"" << f_start << "\" data-plot-left=\"" << Number(f_plot_left)
        << "\" data-pixels-per-second=\"" << f_pixels_per_second << "\">\n";
  WriteDefinitions();
  f_out << "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
  f_out << "<text x=\"10\" y=\"20\" font-size=\"14\" font-weight=\"bold\" fill=\"#222\">"
        << "Signal timing, " << f_start << " to " << f_end << " s</text>\n";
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
