#ifndef JUNCTRA_TOOLS_NEARNAME_H
#define JUNCTRA_TOOLS_NEARNAME_H

#include <string>
#include <unordered_map>
#include <vector>

// Looks names up among a list, exactly, and suggests the one a mistyped name was meant
// to be: the first in the list that differs from it only in case or blanks. Both lookups
// take constant time, so checking every name of a large file against a plan stays linear.
class NameIndex {
 public:
  explicit NameIndex(const std::vector<std::string>& names);

  // The index of `name` in the list (its first occurrence), or -1 when absent.
  long long Find(const std::string& name) const;

  // The index of the first name that differs from `name` only in case or blanks, or -1.
  long long Suggest(const std::string& name) const;

 private:
  std::unordered_map<std::string, long long> f_exact;
  std::unordered_map<std::string, long long> f_loose;
};

#endif  // JUNCTRA_TOOLS_NEARNAME_H
