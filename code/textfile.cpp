#include "textfile.h"

#include <cstring>

namespace {
const char kCtrlZ = 26;
}

int TextFileBuffer::Open(const char* name) {
  Close();
  f_file = std::fopen(name, "rb");
  if (!f_file) return 0;
  f_held_cr = false;
  f_ended = false;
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
  const char* z = static_cast<const char*>(std::memchr(f_raw, kCtrlZ, count));
  if (z) {
    count = static_cast<std::size_t>(z - f_raw);
    f_ended = true;
  }
  char* out = f_text;
  if (f_held_cr) {
    f_held_cr = false;
    if (count == 0 || f_raw[0] != '\n') *out++ = '\r';
  }
  // Copies the runs between carriage returns whole; each carriage return is then kept
  // or dropped by the byte after it.
  const char* in = f_raw;
  const char* end = f_raw + count;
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
