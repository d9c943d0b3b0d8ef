/*
 * Looks names up in two hash maps, by exact text and by loose form, whose values are positions in
 * the list given to the constructor.
 */
#include "tools/nearname.h"

NameIndex::NameIndex(const std::vector<std::string>& names) {
  f_exact.reserve(names.size());
  f_loose.reserve(names.size());
  for (std::size_t position = 0; position < names.size(); ++position) {
    const long long at = static_cast<long long>(position);
    // emplace keeps the first position of a name or loose form that comes again.
    if (f_exact.emplace(names[position], at).second) f_loose.emplace(Loose(names[position]), at);
  }
}

long long NameIndex::Find(const std::string& name) const {
  const auto found = f_exact.find(name);
  return found == f_exact.end() ? -1 : found->second;
}

long long NameIndex::Suggest(const std::string& name) const {
  // An exact match gets no preference: with "Main St" at 0 and "mainst" at 1, Suggest("mainst")
  // gives 0.
  const auto found = f_loose.find(Loose(name));
  return found == f_loose.end() ? -1 : found->second;
}

std::string NameIndex::Loose(const std::string& name) {
  std::string loose;
  loose.reserve(name.size());
  for (char c : name) {
    if (c == ' ' || c == '\t') continue;
    // Bytes outside A to Z, those of accented letters included, stay as they are.
    loose += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return loose;
}
