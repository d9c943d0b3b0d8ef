#ifndef JUNCTRA_TOOLS_LIB_TEXT_NAME_INDEX_H
#define JUNCTRA_TOOLS_LIB_TEXT_NAME_INDEX_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace junctra::tools {

// A blank: a space or a tab, which the loose form of a name drops and which the readers
// of junctra's files and of CSV trim.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Names indexed by their exact text and by their lowered, blank-stripped form, so that a
// name is found, or a near miss of it suggested, in time that does not grow with the
// number of names. Names compare byte by byte, as junctra compares them; the loose form
// drops blanks and tabs and takes the letters A to Z in lower case, so names with the same
// loose form differ only in case or blanks. Each name's loose form is made once, when the
// index is built, and once for each name looked up.
//
// The index keeps its own copy of the names, end to end, and two open-addressed tables of
// positions: some 40 bytes per name beyond its text. The list it is built from may go.
// It holds fewer than 4294967295 names, as a stream count does.
class NameIndex {
 public:
  explicit NameIndex(const std::vector<std::string>& names);

  // The position of `name` among the names (the first, when it is there several times),
  // or -1.
  long long Find(const std::string& name) const;
  // The position of a name that differs from `name` only in case or blanks (the first
  // such in the list, `name` itself included), or -1.
  long long Suggest(const std::string& name) const;
  // "; did you mean 'NAME'?", the name Suggest finds quoted as findings quote names, or ""
  // when it finds none: the end of a message about a name the index does not hold.
  std::string DidYouMean(const std::string& name) const;

  // The loose form of `name`.
  static std::string Loose(std::string_view name);

 private:
  // One slot of a table: part of the key's hash, and the position of its first name plus
  // one (0 for an empty slot).
  struct Slot {
    std::uint32_t hash;
    std::uint32_t entry;
  };
  using Table = std::vector<Slot>;

  std::string_view Name(std::uint32_t position) const;
  // Puts `position` under `hash` unless a name whose key equals `key` is there already.
  template <class Key>
  void Insert(Table* table, std::size_t hash, std::uint32_t position, Key key);
  // The position under `hash` whose key equals, or -1.
  template <class Key>
  long long Lookup(const Table& table, std::size_t hash, Key key) const;

  std::string f_text;                 // the names end to end
  std::vector<std::size_t> f_starts;  // where each name starts in f_text; one more at the end
  Table f_exact;
  Table f_loose;
  std::size_t f_mask = 0;  // the tables' size less 1; the size is a power of two
};

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_TEXT_NAME_INDEX_H
