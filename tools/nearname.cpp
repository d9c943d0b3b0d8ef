#include "nearname.h"

namespace {

// Letters in lower case and no blanks: names equal in this form differ only in case or
// blanks.
std::string Loose(const std::string& name) {
  std::string loose;
  for (char c : name) {
    if (c == ' ' || c == '\t') continue;
    loose += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return loose;
}

}  // namespace

NameIndex::NameIndex(const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    const long long index = static_cast<long long>(i);
    f_exact.emplace(names[i], index);
    f_loose.emplace(Loose(names[i]), index);
  }
}

long long NameIndex::Find(const std::string& name) const {
  const auto found = f_exact.find(name);
  return found == f_exact.end() ? -1 : found->second;
}

long long NameIndex::Suggest(const std::string& name) const {
  const auto found = f_loose.find(Loose(name));
  return found == f_loose.end() ? -1 : found->second;
}
