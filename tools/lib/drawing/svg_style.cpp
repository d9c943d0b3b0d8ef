/*
 * Turns text and numbers into SVG fragments, chooses the step between axis ticks and holds the
 * signal palette. Escaping and counting walk the decoded UTF-8 separately, one character at a
 * time, and must step alike, or a label's cut and its tooltip would disagree. No function keeps
 * state between calls.
 */
#include "tools/lib/drawing/svg_style.h"

#include <cstdio>

#include "tools/lib/text/decimal.h"
#include "tools/lib/text/utf8.h"

namespace junctra::tools {

const char* const kSignalColours[3] = {"#2ca02c", "#ffb000", "#d62728"};
const char* const kSignalColourNames[3] = {"green", "amber", "red"};

namespace {

const char kReplacement[] = "\xef\xbf\xbd";
const char kEllipsis[] = "\xe2\x80\xa6";

// Whether XML allows the character and a browser draws it as something.
bool IsDrawable(long code_point) {
  // Tabs and line breaks fall below 0x20 as well, so they are replaced although XML allows them.
  if (code_point < 0x20 || (code_point >= 0x7f && code_point <= 0x9f)) return false;
  return code_point != 0xfffe && code_point != 0xffff;
}

const char* Entity(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&apos;";
    default:
      return nullptr;
  }
}

}  // namespace

std::string XmlText(const std::string& text, std::size_t limit) {
  std::string xml;
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size(); ++characters) {
    // Tested only while text remains, so exactly `limit` characters pass uncut, while "abcd" with
    // limit 3 gives "abc" and the ellipsis.
    if (characters == limit) return xml + kEllipsis;
    const Utf8Char decoded = DecodeUtf8(text, at);
    const char* entity = decoded.length == 1 ? Entity(text[at]) : nullptr;
    if (entity) {
      xml += entity;
    } else if (decoded.code_point < 0 || !IsDrawable(decoded.code_point)) {
      xml += kReplacement;
    } else {
      xml.append(text, at, decoded.length);
    }
    at += decoded.length;
  }
  return xml;
}

std::string SvgLabel(const std::string& text, std::size_t limit) {
  std::string label = XmlText(text, limit);
  if (XmlTextLength(text, limit) > limit) label += "<title>" + XmlText(text) + "</title>";
  return label;
}

std::size_t XmlTextLength(const std::string& text, std::size_t limit) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) {
    if (count == limit) return limit + 1;
    at += DecodeUtf8(text, at).length;
  }
  return count;
}

std::string SvgNumber(double value) { return FormatShortDecimal(value); }

double NiceStep(double pixels_per_unit, double spacing, double smallest) {
  // At 4 pixels per unit, spacing 50 and smallest 1, step 10 gives only 40 pixels, so 20 is
  // returned, at 80. `smallest` must be positive, since the power grows only by multiplication.
  for (double power = smallest;; power *= 10) {
    for (double factor : {1.0, 2.0, 5.0}) {
      if (factor * power * pixels_per_unit >= spacing) return factor * power;
    }
    // So long a stretch on so few pixels has one tick at most.
    if (power > 1e15) return power;
  }
}

std::string SvgAttribute(const char* name, double value) {
  return std::string(" ") + name + "=\"" + SvgNumber(value) + "\"";
}

}  // namespace junctra::tools
