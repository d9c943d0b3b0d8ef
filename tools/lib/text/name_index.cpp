/*
 * Packs a list of names into one string and files their positions in two hash tables, one keyed by
 * exact bytes, one by loose form. The constructor fills both, and the lookups only read them.
 * Insert and Lookup probe alike from the same hash, so a lookup retraces the path its insert took.
 */
#include "tools/lib/text/name_index.h"

#include <functional>

#include "tools/lib/text/diagnostics.h"

namespace junctra::tools {

namespace {

std::size_t Hash(std::string_view text) { return std::hash<std::string_view>()(text); }

}  // namespace

NameIndex::NameIndex(const std::vector<std::string>& names) {
  std::size_t bytes = 0;
  for (const std::string& name : names) bytes += name.size();
  f_text.reserve(bytes);
  f_starts.reserve(names.size() + 1);
  for (const std::string& name : names) {
    f_starts.push_back(f_text.size());
    f_text += name;
  }
  f_starts.push_back(f_text.size());
  // At most half full, so that a probe ends soon.
  std::size_t size = 16;
  while (size < 2 * names.size()) size *= 2;
  // Nine names ask for 18 slots, so the size is 32 and the mask 31. Insert needs the mask, and its
  // key tests read f_text and f_starts through Name, so these are complete before the first call.
  f_mask = size - 1;
  f_exact.assign(size, Slot{0, 0});
  f_loose.assign(size, Slot{0, 0});
  for (std::uint32_t position = 0; position < names.size(); ++position) {
    const std::string_view name = Name(position);
    Insert(&f_exact, Hash(name), position,
           [this, name](std::uint32_t other) { return Name(other) == name; });
    const std::string loose = Loose(name);
    Insert(&f_loose, Hash(loose), position,
           [this, &loose](std::uint32_t other) { return Loose(Name(other)) == loose; });
  }
}

std::string_view NameIndex::Name(std::uint32_t position) const {
  return std::string_view(f_text).substr(f_starts[position],
                                         f_starts[position + 1] - f_starts[position]);
}

template <class Key>
void NameIndex::Insert(Table* table, std::size_t hash, std::uint32_t position, Key key) {
  // A different tag rules a slot out without a look at its name; an equal one proves nothing, so
  // the key is compared too.
  const std::uint32_t tag = static_cast<std::uint32_t>(hash >> 32 ^ hash);
  for (std::size_t at = hash & f_mask;; at = (at + 1) & f_mask) {
    Slot& slot = (*table)[at];
    if (slot.entry == 0) {
      slot = Slot{tag, position + 1};
      return;
    }
    // An earlier name with the same key keeps its place.
    if (slot.hash == tag && key(slot.entry - 1)) return;
  }
}

template <class Key>
long long NameIndex::Lookup(const Table& table, std::size_t hash, Key key) const {
  const std::uint32_t tag = static_cast<std::uint32_t>(hash >> 32 ^ hash);
  for (std::size_t at = hash & f_mask;; at = (at + 1) & f_mask) {
    const Slot& slot = table[at];
    // An insert takes the first free slot of its probe and nothing is removed, so the key cannot
    // lie beyond an empty slot.
    if (slot.entry == 0) return -1;
    if (slot.hash == tag && key(slot.entry - 1)) return slot.entry - 1;
  }
}

long long NameIndex::Find(const std::string& name) const {
  return Lookup(f_exact, Hash(name),
                [this, &name](std::uint32_t other) { return Name(other) == name; });
}

long long NameIndex::Suggest(const std::string& name) const {
  const std::string loose = Loose(name);
  return Lookup(f_loose, Hash(loose),
                [this, &loose](std::uint32_t other) { return Loose(Name(other)) == loose; });
}

std::string NameIndex::DidYouMean(const std::string& name) const {
  const long long near = Suggest(name);
  if (near < 0) return "";
  return "; did you mean " + Quoted(std::string(Name(static_cast<std::uint32_t>(near)))) + "?";
}

std::string NameIndex::Loose(std::string_view name) {
  std::string loose;
  loose.reserve(name.size());
  for (char c : name) {
    // "Main St" and "MAINST" both become "mainst"; bytes of accented letters pass unchanged.
    if (IsBlank(c)) continue;
    loose += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return loose;
}

}  // namespace junctra::tools
