#ifndef JUNCTRA_RFSTRING_H
#define JUNCTRA_RFSTRING_H

#include <iosfwd>

// The system's one text type. A String is a single pointer to a reference-counted
// representation: copying, assigning and destroying cost a counter change and no
// allocation, so names are passed and stored by value everywhere. Every change of text
// except put_at and the writable operator[] builds a new representation, so the other
// copies keep their text.
//
// The text is NUL-terminated and cannot hold a NUL. Its length is counted once, when the
// text is made, and kept, until a writable reference into it is handed out: from then on
// it is counted whenever asked for, as anything may have been written through it.
// Names compare byte by byte as unsigned values, so case matters and "Main" < "main".
// Single-threaded: the counter is a plain int.

// The sharing counter of a representation. A new counter starts at 1.
class UseCount {
 public:
  UseCount() : count(1) {}
  UseCount(const UseCount&) = delete;
  UseCount& operator=(const UseCount&) = delete;

  void use() { ++count; }
  // Returns non-zero when the caller was the last sharer and must destroy the owner.
  int release() { return --count <= 0; }
  int inUse() const { return count; }

 private:
  int count;
};

// The shared characters, in a buffer of exactly length + 1 bytes. Used only by String.
class StringRep : public UseCount {
 public:
  explicit StringRep(const char* c);
  // `c` followed by `d`, in one buffer of both lengths + 1.
  StringRep(const char* c, const char* d);
  // Asserts that no String shares the representation any more.
  ~StringRep();
  StringRep(const StringRep&) = delete;

  unsigned length() const { return kept != kNotKept ? kept : Count(); }
  const char* data() const { return rep; }
  // The address of the character at `position`, or of the shared NUL `eos` when the
  // position is out of range (including the value -1 converted to unsigned).
  char* get_at(unsigned position) const;
  // The same, for writing through: the length is counted from then on.
  char* write_at(unsigned position);
  // Writes `c` at `position`, which is in range; a NUL ends the text there.
  void put_at(unsigned position, char c);
  // Reallocates to both lengths + 1 and appends; correct when `sr` is this object.
  StringRep& operator+=(const StringRep& sr);
  // Replaces the characters with a copy of `sr`'s; correct on self-assignment.
  StringRep& operator=(const StringRep& sr);

  static char eos;

 private:
  static constexpr unsigned kNotKept = ~0u;
  unsigned Count() const;

  // The length, or kNotKept once a writable reference has been handed out.
  unsigned kept;
  char* rep;
};

class String {
 public:
  String();
  String(const char* c);  // NOLINT: implicit, so that texts can be written as literals.
  // Copying, assigning and destroying are defined here, in the header, so that the many
  // copies of names cost a counter change and no call; only the last sharer's release
  // calls out, to destroy the representation.
  String(const String& st) : s(st.s) { s->use(); }
  // Takes the new share before it releases the old one, so self-assignment is safe.
  String& operator=(const String& st) {
    st.s->use();
    Release(s);
    s = st.s;
    return *this;
  }
  // Trades representations with `st`, so no count changes; `st` is left with this
  // string's old text. What the standard containers and algorithms use to move.
  String& operator=(String&& st) noexcept {
    StringRep* own = s;
    s = st.s;
    st.s = own;
    return *this;
  }
  ~String() { Release(s); }

  unsigned length() const { return s->length(); }
  // The characters; valid while any String shares this representation.
  const char* data() const { return s->data(); }
  // The character at `position`, or NUL when out of range.
  char get_at(unsigned position) const { return *s->get_at(position); }
  char operator[](unsigned position) const { return get_at(position); }
  // Writes through to every String sharing the representation. A reference obtained
  // for a position out of range refers to the shared NUL and must not be written.
  char& operator[](unsigned position) { return *s->write_at(position); }
  // Writes `c` in place (every sharer sees it); a position out of range is ignored.
  void put_at(unsigned position, char c);
  // The position of the first occurrence of `other`, 0 for the empty text, or the
  // all-ones value (equal to -1) when there is none.
  unsigned find(const String& other) const;
  // Appends `st` into a fresh representation owned by this string alone.
  String& operator+=(const String& st);

  int operator==(const String& s2) const;
  int operator!=(const String& s2) const { return !(*this == s2); }
  int operator<(const String& s2) const;
  int operator>(const String& s2) const;
  int operator<=(const String& s2) const { return !(*this > s2); }
  int operator>=(const String& s2) const { return !(*this < s2); }

 private:
  static void Release(StringRep* rep) {
    if (rep->release()) Destroy(rep);
  }
  static void Destroy(StringRep* rep);

  StringRep* s;
};

String operator+(const String& st1, const String& st2);

// Writes the characters only; the stream's width and fill apply as for any text.
std::ostream& operator<<(std::ostream& os, const String& st);

// Reads the rest of one line, at most 79 characters, without skipping leading blanks.
// A newline that ends the read is consumed and not stored; when 79 characters come
// first, the rest of the line (its newline included) stays for the next read. At the
// end of the input with nothing read, `st` keeps its text and the stream fails.
std::istream& operator>>(std::istream& is, String& st);

// The most characters one line read takes.
const int kMaxLineRead = 79;

// The line read of operator>> into `buffer`, which holds kMaxLineRead + 1 characters:
// the text read, then a NUL. Returns false, and the stream fails, when nothing could be
// read. For readers that look at the text before they make a String of it.
bool ReadLine(std::istream& is, char* buffer);

// Passes over white space, line ends included, as `is >> std::ws` does in the "C"
// locale, without looking the locale up on every call.
std::istream& SkipWhiteSpace(std::istream& is);

#endif  // JUNCTRA_RFSTRING_H
