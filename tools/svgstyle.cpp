#include "svgstyle.h"

#include <cstdio>

const char* const kSignalColours[3] = {"#2ca02c", "#ffb000", "#d62728"};
const char* const kSignalColourNames[3] = {"green", "amber", "red"};

namespace {

const char kReplacement[] = "\xef\xbf\xbd";
const char kEllipsis[] = "\xe2\x80\xa6";

// One character read from UTF-8: its code point, or -1 for an invalid part, and the bytes
// it takes.
struct Decoded {
  long code_point;
  std::size_t length;
};

// Decodes the sequence at text[at]. The second byte's range depends on the lead, so that
// overlong forms (E0 80, F0 80), surrogates (ED A0) and code points above U+10FFFF
// (F4 90) stop at the second byte, each invalid byte then standing alone.
Decoded DecodeUtf8(const std::string& text, std::size_t at) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xbf;
  long code_point = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    code_point = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    code_point = lead & 0x0f;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    code_point = lead & 0x07;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return {-1, 1};
  }
  for (std::size_t offset = 1; offset < length; ++offset) {
    if (at + offset >= text.size()) return {-1, offset};
    const unsigned char byte = static_cast<unsigned char>(text[at + offset]);
    if (byte < low || byte > high) return {-1, offset};
    code_point = (code_point << 6) | (byte & 0x3f);
    low = 0x80;
    high = 0xbf;
  }
  return {code_point, length};
}

// Whether XML allows the character and a browser draws it as something.
bool IsDrawable(long code_point) {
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
    if (characters == limit) return xml + kEllipsis;
    const Decoded decoded = DecodeUtf8(text, at);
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

std::size_t XmlTextLength(const std::string& text, std::size_t limit) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) {
    if (count == limit) return limit + 1;
    at += DecodeUtf8(text, at).length;
  }
  return count;
}

std::string SvgNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string number = text;
  while (number.back() == '0') number.pop_back();
  if (number.back() == '.') number.pop_back();
  return number == "-0" ? "0" : number;
}
