/*
 * Collects errors and warnings, counts them separately and prints them grouped by file in line
 * order. Both kinds go through Add, which packs the message text into large blocks and keeps a
 * small Finding of indexes and offsets; Print later sorts positions and joins the parts. The free
 * functions at the end build strings: Quoted and QuotedPrefix make odd input bytes visible, and
 * ErrorAt gives one error the same prefix that Print uses.
 */
#include "tools/lib/text/diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "tools/lib/text/utf8.h"

namespace junctra::tools {

namespace {

// "FILE:LINE: error: " or "FILE: warning: ", where every finding starts.
void WritePlace(const std::string& file, long long line, bool is_error, std::ostream& out) {
  out << file;
  if (line > 0) out << ':' << line;
  out << (is_error ? ": error: " : ": warning: ");
}

}  // namespace

void Diagnostics::Error(const std::string& file, long long line, const std::string& text) {
  Add(file, line, true, text, {0, 0, 0});
  ++f_errors;
}

void Diagnostics::Warning(const std::string& file, long long line, const std::string& text) {
  Add(file, line, false, text, {0, 0, 0});
  ++f_warnings;
}

// The returned number is what the piece-taking Warning expects. Equal texts are not merged, so a
// caller shares wording by reusing the number.
std::uint32_t Diagnostics::AddPiece(const std::string& text) {
  f_pieces.push_back(text);
  return static_cast<std::uint32_t>(f_pieces.size() - 1);
}

void Diagnostics::Warning(const std::string& file, long long line, std::uint32_t first,
                          std::uint32_t second, const std::string& text, std::uint32_t last) {
  Add(file, line, false, text, {first, second, last});
  ++f_warnings;
}

void Diagnostics::Add(const std::string& file, long long line, bool is_error,
                      const std::string& text, const std::uint32_t (&pieces)[3]) {
  // A file's index is its place in order of first mention, and Print sorts by that index: files
  // appear as first reported, not alphabetically.
  auto known = std::find(f_files.begin(), f_files.end(), file);
  const std::size_t index = static_cast<std::size_t>(known - f_files.begin());
  if (known == f_files.end()) f_files.push_back(file);
  const std::size_t kBlock = 1 << 20;
  // A text is never split across blocks, and a block never grows past its reserved capacity, so
  // earlier text is not copied again. With 1048570 bytes used of 1048576, a 10-byte text starts a
  // new block; one longer than kBlock gets a block of its own size.
  if (f_texts.empty() || f_texts.back().size() + text.size() > f_texts.back().capacity()) {
    f_texts.emplace_back();
    f_texts.back().reserve(std::max(kBlock, text.size()));
  }
  // The offset is the block's size before the text is appended, so this must come before the
  // append below.
  f_findings.push_back(Finding{line,
                               static_cast<std::uint32_t>(f_texts.size() - 1),
                               static_cast<std::uint32_t>(f_texts.back().size()),
                               static_cast<std::uint32_t>(text.size()),
                               static_cast<std::uint32_t>(index),
                               is_error,
                               {pieces[0], pieces[1], pieces[2]}});
  f_texts.back() += text;
}

void Diagnostics::Print(std::ostream& out, bool errors_only) const {
  // Sorted by position alone, so that the findings themselves are not copied.
  std::vector<std::uint32_t> order(f_findings.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
  std::stable_sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
    const Finding& left = f_findings[a];
    const Finding& right = f_findings[b];
    return left.file != right.file ? left.file < right.file : left.line < right.line;
  });
  for (const std::uint32_t i : order) {
    const Finding& finding = f_findings[i];
    if (errors_only && !finding.is_error) continue;
    WritePlace(f_files[finding.file], finding.line, finding.is_error, out);
    out << f_pieces[finding.pieces[0]] << f_pieces[finding.pieces[1]];
    // Texts lie back to back in a block with no separator, so the stored length marks the end.
    out.write(f_texts[finding.text_block].data() + finding.text_begin, finding.text_length);
    out << f_pieces[finding.pieces[2]];
    out << '\n';
  }
}

namespace {

// Characters that show nothing, or not themselves: the byte-order mark U+FEFF and the C1
// controls U+0080 to U+009F.
bool IsInvisible(long code_point) {
  return code_point == 0xfeff || (code_point >= 0x80 && code_point <= 0x9f);
}

void AppendEscape(unsigned char byte, std::string* quoted) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\x%02x", byte);
  *quoted += escape;
}

}  // namespace

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    const unsigned char byte = static_cast<unsigned char>(c);
    const Utf8Char character = DecodeUtf8(text, at);
    // Zero marks a byte that does not decode. It is escaped alone and the loop moves on by one
    // byte, so decoding resumes right after it.
    const std::size_t length = character.code_point < 0 ? 0 : character.length;
    if (c == '\t') {
      quoted += "\\t";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (length == 0 || byte < 0x20 || byte == 0x7f) {
      AppendEscape(byte, &quoted);
    } else if (IsInvisible(character.code_point)) {
      // The escapes show the encoded bytes, not the code point: U+0085 becomes \xc2\x85.
      for (std::size_t i = 0; i < length; ++i)
        AppendEscape(static_cast<unsigned char>(text[at + i]), &quoted);
    } else {
      quoted.append(text, at, length);
    }
    at += length == 0 ? 1 : length;
  }
  return quoted + "'";
}

std::string QuotedPrefix(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return Quoted(std::string(text));
  // Three steps back suffice, as a UTF-8 character has at most four bytes. With limit 5 and a
  // two-byte character at bytes 4 and 5, the cut moves to 4, and the count of remaining bytes
  // includes that whole character.
  std::size_t cut = limit;
  // Back over the continuation bytes of a character that the limit splits.
  for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80;
       ++back)
    --cut;
  return Quoted(std::string(text.substr(0, cut))) + "... (" + std::to_string(text.size() - cut) +
         " more bytes)";
}

std::string ErrorAt(const std::string& file, long long line, const std::string& text) {
  std::ostringstream error;
  WritePlace(file, line, true, error);
  error << text;
  return error.str();
}

std::string Plural(unsigned long long count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

}  // namespace junctra::tools
