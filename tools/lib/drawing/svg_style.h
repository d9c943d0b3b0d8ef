#ifndef JUNCTRA_TOOLS_LIB_DRAWING_SVG_STYLE_H
#define JUNCTRA_TOOLS_LIB_DRAWING_SVG_STYLE_H

#include <cstddef>
#include <string>

#include "code/signal.h"

namespace junctra::tools {

// The look that every drawing of the tools shares, so that a plot beside the timing
// diagram reads with the same colours and type, and the one way they write text and
// numbers into SVG.

// The fill of each signal colour, indexed by SignalSetting::eFaceState, and its word.
extern const char* const kSignalColours[3];
extern const char* const kSignalColourNames[3];

constexpr char kSvgFontFamily[] = "DejaVu Sans, Verdana, Arial, sans-serif";
constexpr int kTitleFontSize = 14;            // bold, the drawing's title
constexpr int kLabelFontSize = 12;            // row labels
constexpr int kSmallFontSize = 11;            // axis ticks, names along the top, the key
constexpr double kLabelCharWidth = 7;         // of the 12-pixel font, on average
constexpr double kSmallLabelCharWidth = 6.4;  // of the 11-pixel font, on average
constexpr char kInkColour[] = "#222";         // titles, names, filled marks
constexpr char kAxisColour[] = "#333";        // axis lines, ticks and their labels
constexpr char kGridColour[] = "#e4e4e4";     // the lines from each tick up through the plot
constexpr char kBackgroundColour[] = "#fff";

// `text` as XML character data or an attribute value between double quotes. The bytes
// are read as strict UTF-8: an overlong form, a surrogate, a code point above U+10FFFF or
// a cut sequence becomes U+FFFD, one for each maximal invalid part. Characters that XML
// does not allow or that draw as nothing (C0 and C1 controls, DEL, U+FFFE, U+FFFF) become
// U+FFFD too, and & < > " ' are written as entities. At most `limit` characters are
// kept; the last of a longer text is an ellipsis. The result is always well-formed.
std::string XmlText(const std::string& text, std::size_t limit = std::string::npos);

// XmlText(text, limit), with the whole text as a tooltip (a <title> child of the element
// being written) when it is cut: a label that fits its room and still tells all.
std::string SvgLabel(const std::string& text, std::size_t limit);

// The number of characters XmlText(text, limit) shows, at most limit + 1 for the ellipsis:
// the width a label takes.
std::size_t XmlTextLength(const std::string& text, std::size_t limit);

// `value` with at most two decimals and no trailing zeros: "12", "3.5", "0".
std::string SvgNumber(double value);

// The step between an axis's ticks: the smallest of 1, 2 or 5 times a power of ten, at
// least `smallest`, whose ticks at `pixels_per_unit` lie at least `spacing` pixels apart.
double NiceStep(double pixels_per_unit, double spacing, double smallest);

// ` name="VALUE"`, the value as SvgNumber writes it: an attribute of an element being written.
std::string SvgAttribute(const char* name, double value);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_DRAWING_SVG_STYLE_H
