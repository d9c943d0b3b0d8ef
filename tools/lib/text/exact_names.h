#ifndef JUNCTRA_TOOLS_LIB_TEXT_EXACT_NAMES_H
#define JUNCTRA_TOOLS_LIB_TEXT_EXACT_NAMES_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace junctra::tools {

// A hash of a name's bytes, taken eight at a time.
std::uint64_t HashOfName(std::string_view name);

// Names found by their exact text, byte for byte as junctra compares them, each with a
// value: for the readers that look a name up for every record they read, where a
// node-based map costs a division and a pointer chase each time. An open-addressed table,
// probed linearly and at most half full, of each name's hash, text and value.
//
// The texts are the caller's: each must stay where it is, unchanged, while the table lives.
template <class Value>
class ExactNames {
 public:
  // The value filed under `name`, or null. It stays where it is until the next Add.
  const Value* Find(std::string_view name) const {
    if (f_slots.empty()) return nullptr;
    const std::uint64_t hash = HashOfName(name);
    for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
      const Slot& slot = f_slots[at];
      if (!slot.used) return nullptr;
      if (slot.hash == hash && slot.text == name) return &slot.value;
    }
  }

  // Files `name`, which must not be filed yet, with `value`; returns the value as filed.
  const Value& Add(std::string_view name, Value value) {
    if (2 * (f_count + 1) > f_slots.size()) Grow();
    ++f_count;
    return Put(HashOfName(name), name, std::move(value));
  }

  std::size_t Size() const { return f_count; }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::string_view text;
    Value value{};
    bool used = false;
  };

  std::size_t Mask() const { return f_slots.size() - 1; }

  const Value& Put(std::uint64_t hash, std::string_view text, Value value) {
    std::size_t at = hash & Mask();
    while (f_slots[at].used) at = (at + 1) & Mask();
    f_slots[at] = Slot{hash, text, std::move(value), true};
    return f_slots[at].value;
  }

  void Grow() {
    std::vector<Slot> old(f_slots.empty() ? 16 : 2 * f_slots.size());
    old.swap(f_slots);
    for (Slot& slot : old) {
      if (slot.used) Put(slot.hash, slot.text, std::move(slot.value));
    }
  }

  std::vector<Slot> f_slots;  // a power of two of them
  std::size_t f_count = 0;
};

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_TEXT_EXACT_NAMES_H
