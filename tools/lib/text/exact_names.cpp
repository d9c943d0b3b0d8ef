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
    // The last bytes as a word with zeros above them, read in whole loads rather than a
    // copy of a length only known here, which would be a call for every name.
    const char* const data = name.data();
    const std::size_t left = name.size() - at;
    std::uint64_t word = 0;
    if (name.size() >= 8) {
      std::memcpy(&word, data + name.size() - 8, 8);
      word >>= 8 * (8 - left);
    } else if (left >= 4) {
      std::uint32_t low = 0;
      std::uint32_t high = 0;
      std::memcpy(&low, data, 4);
      std::memcpy(&high, data + left - 4, 4);
      word = low | static_cast<std::uint64_t>(high) << (8 * (left - 4));
    } else {
      word = static_cast<unsigned char>(data[0]) |
             static_cast<std::uint64_t>(static_cast<unsigned char>(data[left / 2]))
                 << (8 * (left / 2)) |
             static_cast<std::uint64_t>(static_cast<unsigned char>(data[left - 1]))
                 << (8 * (left - 1));
    }
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 29;
  }
  return hash ^ (hash >> 32);
}

}  // namespace junctra::tools
