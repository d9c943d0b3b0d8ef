// junctra_floor: the least any run can cost. junctra flushes standard output at every
// line end, so a run that prints N lines makes at least N writes. This program replays a
// captured output of junctra to standard output with exactly one write per line and does
// nothing else; the benchmark driver times it beside junctra on the same output.
//
//   junctra_floor CAPTURE
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: junctra_floor CAPTURE\n");
    return 2;
  }
  std::FILE* capture = std::fopen(argv[1], "rb");
  if (!capture) {
    std::fprintf(stderr, "junctra_floor: cannot open %s\n", argv[1]);
    return 1;
  }
  // The whole capture is read first, in one go, so that the replay below is nothing but
  // the writes.
  std::fseek(capture, 0, SEEK_END);
  const long size = std::ftell(capture);
  std::fseek(capture, 0, SEEK_SET);
  std::vector<char> text(size > 0 ? static_cast<std::size_t>(size) : 0);
  const std::size_t read = std::fread(text.data(), 1, text.size(), capture);
  std::fclose(capture);
  if (read != text.size()) {
    std::fprintf(stderr, "junctra_floor: cannot read %s\n", argv[1]);
    return 1;
  }

  const char* line = text.data();
  const char* end = line + text.size();
  while (line < end) {
    const char* newline = static_cast<const char*>(std::memchr(line, '\n', end - line));
    const char* next = newline ? newline + 1 : end;
    for (const char* rest = line; rest < next;) {
      const ssize_t written = ::write(1, rest, next - rest);
      if (written <= 0) return 1;
      rest += written;
    }
    line = next;
  }
  return 0;
}
