/*
 * Keeps one private folder per fuzz process and swallows stream output. The first ScratchDirectory
 * call makes the folder and registers its removal; later calls, WriteScratchFile's included, reuse
 * that path. A folder or file that cannot be made aborts the process, with the reason on C's
 * stderr, which SilenceStreams leaves alone.
 */
#include "fuzz/scratch.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <streambuf>

#include "code/dispdevc.h"

namespace {

std::string MakeDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/junctra-fuzz-XXXXXX";
  // Overwrites the six X's in place, so `pattern` then holds the real path.
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  return pattern;
}

void RemoveDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(ScratchDirectory(), ignored);
}

bool Discard(void* /*context*/, const char* /*text*/, std::size_t /*length*/) { return true; }

class DiscardBuffer : public std::streambuf {
 protected:
  // Returning eof would set the stream's badbit; not_eof turns even an eof argument into another
  // value.
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

}  // namespace

const std::string& ScratchDirectory() {
  // Never destroyed, so that the removal at exit can still read it.
  static const std::string* directory = [] {
    const std::string* made = new std::string(MakeDirectory());
    std::atexit(RemoveDirectory);
    return made;
  }();
  return *directory;
}

std::string WriteScratchFile(const char* name, const uint8_t* data, std::size_t size) {
  const std::string path = ScratchDirectory() + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // fclose is checked too, since buffered bytes may only fail to reach the disk there.
  if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
    std::perror(path.c_str());
    std::abort();
  }
  return path;
}

void SilenceStreams() {
  // Static because both streams keep the pointer after this returns.
  static DiscardBuffer discard;
  CharacterDisplayDevice::Redirect(OutputSink(&Discard, nullptr));
  std::cout.rdbuf(&discard);
  std::cerr.rdbuf(&discard);
}
