/*
 * Decodes one UTF-8 character: the lead byte sets the length and the range of the second byte,
 * then the loop checks and gathers the rest.
 */
#include "tools/lib/text/utf8.h"

namespace junctra::tools {

Utf8Char DecodeUtf8(const std::string& text, std::size_t at) {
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
    // The length stops short of the offending byte, so a caller that advances by it meets that
    // byte next.
    if (byte < low || byte > high) return {-1, offset};
    code_point = (code_point << 6) | (byte & 0x3f);
    low = 0x80;
    high = 0xbf;
  }
  // E2 82 AC gathers 2, then 0x82, then 0x20AC, with length 3.
  return {code_point, length};
}

}  // namespace junctra::tools
