/*
 * Reads whole input files into memory, converts bytes to text as junctra reads it, and answers
 * questions about paths. ReadInputFile works on the descriptor directly, so it can poll the
 * caller's interrupt check between reads and stop at an overlong line. TextOfBytes takes bytes
 * already in memory and opens no path.
 */
#include "tools/lib/input/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "code/textfile.h"

namespace junctra::tools {

namespace {

// Closes a descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : f_fd(fd) {}
  ~Descriptor() {
    if (f_fd >= 0) ::close(f_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return f_fd; }

 private:
  int f_fd;
};

// Calling an empty std::function would throw, so having no check means never stopped.
bool Stopped(const std::function<bool()>& interrupted) { return interrupted && interrupted(); }

}  // namespace

// An interruption returns false with *error empty, which tells it from a failure; *bytes may then
// hold part of the file.
bool ReadInputFile(const std::string& path, std::string* bytes, std::string* error,
                   const std::function<bool()>& interrupted) {
  error->clear();
  bytes->clear();
  int opened = -1;
  while ((opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC)) < 0 && errno == EINTR) {
    if (Stopped(interrupted)) return false;
  }
  if (opened < 0) {
    *error = std::strerror(errno);
    return false;
  }
  const Descriptor file(opened);
  struct stat status;
  // Opening a directory read-only succeeds, so it has to be refused here.
  if (::fstat(file.Get(), &status) == 0 && S_ISDIR(status.st_mode)) {
    *error = std::strerror(EISDIR);
    return false;
  }
  std::size_t line = 1;
  std::size_t line_start = 0;  // of the line being read, in *bytes
  char block[1 << 16];
  for (;;) {
    if (Stopped(interrupted)) return false;
    const ssize_t got = ::read(file.Get(), block, sizeof block);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      *error = std::strerror(errno);
      return false;
    }
    const std::size_t from = bytes->size();
    bytes->append(block, static_cast<std::size_t>(got));
    // Taken anew for each block, since the append may have moved the buffer.
    const char* data = bytes->data();
    for (const char* at = data + from;
         (at = static_cast<const char*>(std::memchr(at, '\n', data + bytes->size() - at))); ++at) {
      ++line;
      // After "ab\ncd", line is 2 and line_start is 3, leaving a tail of 2 bytes to check.
      line_start = static_cast<std::size_t>(at - data) + 1;
    }
    if (bytes->size() - line_start > kLongestInputLine) {
      *error = "line " + std::to_string(line) + " is longer than " +
               std::to_string(kLongestInputLine) + " bytes";
      bytes->clear();
      return false;
    }
  }
}

std::string TextOfBytes(std::string_view bytes) {
  std::string text;
  // fmemopen may refuse a size of zero, which would be thrown below as lack of memory.
  if (bytes.empty()) return text;
  // junctra's own reading, over the bytes in memory: a read-only stream never writes to
  // the buffer it is given.
  TextFileBuffer reader;
  // A stream over memory fails to open only when memory runs out, as a string would.
  if (!reader.Adopt(::fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb"))) {
    throw std::bad_alloc();
  }
  text.reserve(bytes.size());
  const char* begin = nullptr;
  const char* end = nullptr;
  while (reader.Peek(&begin, &end)) {
    text.append(begin, end);
    reader.Advance(static_cast<std::size_t>(end - begin));
  }
  return text;
}

bool IsDirectory(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool Exists(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0;
}

// Device and inode identify the file itself, so another spelling of the path or a link is
// recognised too. An output that cannot be examined, such as one not created yet, matches nothing.
// The result points into `inputs`.
const std::string* InputWrittenAsOutput(const std::string& output,
                                        const std::vector<std::string>& inputs) {
  struct stat written;
  if (::stat(output.c_str(), &written) != 0) return nullptr;
  for (const std::string& input : inputs) {
    struct stat read;
    if (::stat(input.c_str(), &read) == 0 && read.st_dev == written.st_dev &&
        read.st_ino == written.st_ino) {
      return &input;
    }
  }
  return nullptr;
}

}  // namespace junctra::tools
