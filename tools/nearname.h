#ifndef JUNCTRA_TOOLS_NEARNAME_H
#define JUNCTRA_TOOLS_NEARNAME_H

#include <string>
#include <unordered_map>
#include <vector>

// Names indexed by their exact text and by their lowered, blank-stripped form, so that a
// name is found, or a near miss of it suggested, in time that does not grow with the
// number of names. Names compare byte by byte, as junctra compares them; the loose form
// drops blanks and tabs and takes the letters A to Z in lower case, so names with the same
// loose form differ only in case or blanks.
//
// The index keeps its own copy of what it needs: the list it is built from may go.
class NameIndex {
 public:
  explicit NameIndex(const std::vector<std::string>& names);

  // The position of `name` among the names (the first, when it is there several times),
  // or -1.
  long long Find(const std::string& name) const;
  // The position of a name that differs from `name` only in case or blanks (the first
  // such in the list, `name` itself included), or -1.
  long long Suggest(const std::string& name) const;

  // The loose form of `name`.
  static std::string Loose(const std::string& name);

 private:
  std::unordered_map<std::string, long long> f_exact;
  std::unordered_map<std::string, long long> f_loose;
};

#endif  // JUNCTRA_TOOLS_NEARNAME_H
