#include "textfile.h"

#include <cstring>

namespace {

const char kCtrlZ = 26;
// What some editors put before the first line of a UTF-8 file; it is not part of the text.
const char kByteOrderMark[3] = {'\xEF', '\xBB', '\xBF'};

bool StartsWithByteOrderMark(const char* bytes, std::size_t count) {
  return count >= sizeof kByteOrderMark &&
         std::memcmp(bytes, kByteOrderMark, sizeof kByteOrderMark) == 0;
}

}  // namespace

int TextFileBuffer::Open(const char* name) { return Adopt(std::fopen(name, "rb")); }

int TextFileBuffer::Adopt(std::FILE* file) {
  Close();
  f_file = file;
  if (!f_file) return 0;
  f_held_cr = false;
  f_ended = false;
  f_at_start = true;
  setg(f_text, f_text, f_text);
  // Reading the first block at once tells a directory, which opens but cannot be read,
  // from an empty file.
  if (!Fill() && std::ferror(f_file)) {
    Close();
    return 0;
  }
  return 1;
}

void TextFileBuffer::Close() {
  if (f_file) std::fclose(f_file);
  f_file = nullptr;
  setg(f_text, f_text, f_text);
}

TextFileBuffer::int_type TextFileBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  while (Fill()) {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  }
  return traits_type::eof();
}

bool TextFileBuffer::Peek(const char** begin, const char** end) {
  const bool available = underflow() != traits_type::eof();
  *begin = gptr();
  *end = available ? egptr() : gptr();
  return available;
}

bool TextFileBuffer::Fill() {
  if (!f_file || f_ended) {
    if (f_held_cr) {
      // The file ended right after a carriage return: it is an ordinary byte.
      f_held_cr = false;
      f_text[0] = '\r';
      setg(f_text, f_text, f_text + 1);
      return true;
    }
    return false;
  }
  std::size_t count = std::fread(f_raw, 1, kBlock, f_file);
  if (count < static_cast<std::size_t>(kBlock)) f_ended = true;
  const char* in = f_raw;
  if (f_at_start) {
    f_at_start = false;
    in += StartsWithByteOrderMark(f_raw, count) ? sizeof kByteOrderMark : 0;
  }
  const char* z = static_cast<const char*>(std::memchr(in, kCtrlZ, f_raw + count - in));
  if (z) {
    count = static_cast<std::size_t>(z - f_raw);
    f_ended = true;
  }
  const char* end = f_raw + count;
  char* out = f_text;
  if (f_held_cr) {
    f_held_cr = false;
    if (in == end || *in != '\n') *out++ = '\r';
  }
  // Copies the runs between carriage returns whole; each carriage return is then kept
  // or dropped by the byte after it.
  while (in < end) {
    const char* cr = static_cast<const char*>(std::memchr(in, '\r', end - in));
    const char* stop = cr ? cr : end;
    std::memcpy(out, in, stop - in);
    out += stop - in;
    if (!cr) break;
    if (cr + 1 == end) {
      f_held_cr = true;
      break;
    }
    if (cr[1] != '\n') *out++ = '\r';
    in = cr + 1;
  }
  setg(f_text, f_text, out);
  return out > f_text || f_held_cr || !f_ended;
}
