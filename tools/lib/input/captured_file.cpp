/*
 * Reads a file through a custom stdio stream whose read callback appends each block to the kept
 * bytes before the text buffer sees it. The callbacks reach their state through a pointer to
 * f_source, so the object must stay in place while the stream is open.
 */
#include "tools/lib/input/captured_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace junctra::tools {

bool CapturedFile::Open(const std::string& path, bool keep) {
  // The old stream shares f_source with the new one: closed any later, its callback would close
  // the new descriptor.
  f_text.Close();
  f_bytes.clear();
  f_source.kept = keep ? &f_bytes : nullptr;
  f_source.descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (f_source.descriptor < 0) return false;
  // The stream reads through the descriptor and keeps what it reads; closing the stream
  // closes the descriptor.
  cookie_io_functions_t functions{};
  functions.read = [](void* cookie, char* buffer, std::size_t size) -> ssize_t {
    CapturedFile::Source* source = static_cast<CapturedFile::Source*>(cookie);
    for (;;) {
      // A read broken off by a signal is retried, not reported as a failure.
      const ssize_t got = ::read(source->descriptor, buffer, size);
      if (got < 0 && errno == EINTR) continue;
      if (got > 0 && source->kept) source->kept->append(buffer, static_cast<std::size_t>(got));
      return got;
    }
  };
  functions.close = [](void* cookie) {
    CapturedFile::Source* source = static_cast<CapturedFile::Source*>(cookie);
    const int closed = ::close(source->descriptor);
    source->descriptor = -1;
    return closed;
  };
  std::FILE* stream = fopencookie(&f_source, "rb", functions);
  if (!stream) {
    ::close(f_source.descriptor);
    f_source.descriptor = -1;
    return false;
  }
  return f_text.Adopt(stream) != 0;
}

}  // namespace junctra::tools
