#ifndef JUNCTRA_TOOLS_TESTS_SUPPORT_SCRATCH_H
#define JUNCTRA_TOOLS_TESTS_SUPPORT_SCRATCH_H

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A fresh directory under the system's temporary directory, removed with all it holds
// when the object goes.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "junctra-tools-XXXXXX").string();
    if (!mkdtemp(&pattern[0])) std::abort();
    f_path = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(f_path, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& Path() const { return f_path; }
  std::string File(const std::string& name) const { return (f_path / name).string(); }

  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(f_path / name, std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path f_path;
};

// `text` as one word of a shell command.
inline std::string ShellWord(const std::string& text) {
  std::string word = "'";
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

// Runs `command` with the shell; the exit status, or -1 when it did not exit normally.
// A shell that could not be started at all fails the test: a status expected to be
// non-zero must not pass by it.
inline int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  if (status == -1) {
    ADD_FAILURE() << "the shell could not be started: " << std::strerror(errno) << "\n" << command;
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The whole content of the file at `path`, byte for byte; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string ScratchDirectory::Read(const std::string& name) const {
  return ReadFile(f_path / name);
}

#endif  // JUNCTRA_TOOLS_TESTS_SUPPORT_SCRATCH_H
