#ifndef JUNCTRA_TOOLS_LIB_TEXT_UTF8_H
#define JUNCTRA_TOOLS_LIB_TEXT_UTF8_H

#include <cstddef>
#include <string>

namespace junctra::tools {

// One character read from strict UTF-8: its code point, or -1 for an invalid part, and the
// bytes it takes.
struct Utf8Char {
  long code_point;
  std::size_t length;
};

// Decodes the sequence at text[at], which must lie in the text. Overlong forms, surrogates
// and code points above U+10FFFF are invalid; the second byte's range depends on the lead,
// so that they stop at the second byte (E0 80, ED A0, F4 90), each invalid byte then
// standing alone. A sequence cut short is one invalid part of the bytes it has.
Utf8Char DecodeUtf8(const std::string& text, std::size_t at);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_TEXT_UTF8_H
