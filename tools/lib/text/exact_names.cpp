#include "tools/lib/text/exact_names.h"

#include <cstring>

namespace junctra::tools {

std::uint64_t HashOfName(std::string_view name) {
  // Each word mixed in by a multiply and a shift, and the length with it, so that names
  // that differ in one byte, or only in their length, fall apart.
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
  std::uint64_t hash = name.size() * kMultiplier;
  std::size_t at = 0;
  for (; at + 8 <= name.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, name.data() + at, 8);
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 29;
  }
  if (at < name.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, name.data() + at, name.size() - at);
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 29;
  }
  return hash ^ (hash >> 32);
}

}  // namespace junctra::tools
