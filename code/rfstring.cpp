/*
 * Stores text in counted buffers that several strings may share, and reads such text from streams.
 * put_at writes into the shared buffer, while += joins both texts into a new one and drops its
 * share of the old. ReadLine fills a plain buffer, and the extraction operator makes a string of
 * it only on success.
 */
#include "rfstring.h"

#include <cstring>
#include <istream>
#include <ostream>

#include "jassert.h"

char StringRep::eos = 0;

StringRep::StringRep(const char* c) {
  std::size_t size = std::strlen(c) + 1;
  rep = new char[size];
  std::memcpy(rep, c, size);
  kept = static_cast<unsigned>(size - 1);
}

StringRep::StringRep(const char* c, const char* d) {
  std::size_t first = std::strlen(c);
  std::size_t second = std::strlen(d) + 1;
  // second includes the NUL: "ab" and "cd" give 2 + 3 = 5 bytes and a kept length of 4.
  rep = new char[first + second];
  std::memcpy(rep, c, first);
  std::memcpy(rep + first, d, second);
  kept = static_cast<unsigned>(first + second - 1);
}

StringRep::~StringRep() {
  JUNCTRA_ASSERT(!inUse());
  delete[] rep;
}

unsigned StringRep::Count() const { return static_cast<unsigned>(std::strlen(rep)); }

char* StringRep::get_at(unsigned position) const {
  if (position == static_cast<unsigned>(-1) || position >= length()) return &eos;
  return rep + position;
}

char* StringRep::write_at(unsigned position) {
  char* const place = get_at(position);
  // A NUL may later be written through the pointer, so the length can't be kept; eos lies outside
  // the buffer and leaves it valid.
  if (place != &eos) kept = kNotKept;
  return place;
}

void StringRep::put_at(unsigned position, char c) {
  rep[position] = c;
  // A NUL at position 2 of "abcd" makes the length 2; other characters don't change it.
  if (c == 0 && kept != kNotKept) kept = position;
}

StringRep& StringRep::operator+=(const StringRep& sr) {
  std::size_t own = std::strlen(rep);
  std::size_t other = std::strlen(sr.rep);
  char* newrep = new char[own + other + 1];
  std::memcpy(newrep, rep, own);
  std::memcpy(newrep + own, sr.rep, other + 1);
  delete[] rep;
  rep = newrep;
  kept = static_cast<unsigned>(own + other);
  return *this;
}

StringRep& StringRep::operator=(const StringRep& sr) {
  std::size_t size = std::strlen(sr.rep) + 1;
  char* newrep = new char[size];
  std::memcpy(newrep, sr.rep, size);
  delete[] rep;
  rep = newrep;
  kept = static_cast<unsigned>(size - 1);
  return *this;
}

String::String() : s(new StringRep("")) {}

String::String(const char* c) : s(new StringRep(c)) {}

void String::Destroy(StringRep* rep) { delete rep; }

void String::put_at(unsigned position, char c) {
  // In "abc", position 3 already gives eos, so the final NUL is not overwritten.
  if (s->get_at(position) != &StringRep::eos) s->put_at(position, c);
}

unsigned String::find(const String& other) const {
  const char* found = std::strstr(s->data(), other.s->data());
  if (!found) return static_cast<unsigned>(-1);
  return static_cast<unsigned>(found - s->data());
}

String& String::operator+=(const String& st) {
  // Both texts are read before the old share is released, so appending a string to
  // itself doubles it.
  StringRep* joined = new StringRep(s->data(), st.s->data());
  Release(s);
  s = joined;
  return *this;
}

String operator+(const String& st1, const String& st2) {
  // temp shares st1's buffer until += gives it a new one, so st1 keeps its text.
  String temp(st1);
  temp += st2;
  return temp;
}

int String::operator==(const String& s2) const {
  return s == s2.s || std::strcmp(s->data(), s2.s->data()) == 0;
}

// strcmp compares as unsigned char, which is the byte order names use.
int String::operator<(const String& s2) const { return std::strcmp(s->data(), s2.s->data()) < 0; }

int String::operator>(const String& s2) const { return std::strcmp(s->data(), s2.s->data()) > 0; }

std::ostream& operator<<(std::ostream& os, const String& st) { return os << st.data(); }

bool ReadLine(std::istream& is, char* buffer) {
  // The true argument keeps leading blanks; a stream already at its end fails here and buffer
  // stays unwritten.
  std::istream::sentry ok(is, true);
  if (!ok) return false;
  int stored = 0;
  bool took_any = false;
  std::streambuf* in = is.rdbuf();
  std::ios_base::iostate state = std::ios_base::goodbit;
  while (stored < kMaxLineRead) {
    int c = in->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      state |= std::ios_base::eofbit;
      break;
    }
    // Taking just a newline counts as reading an empty line. After exactly 79 characters the
    // newline remains, so the next call returns empty text.
    took_any = true;
    if (c == '\n') break;
    buffer[stored++] = static_cast<char>(c);
  }
  buffer[stored] = 0;
  if (!took_any) {
    is.setstate(state | std::ios_base::failbit);
    return false;
  }
  // A last line without a newline still succeeds, with only eofbit set.
  if (state) is.setstate(state);
  return true;
}

std::istream& SkipWhiteSpace(std::istream& is) {
  std::istream::sentry ok(is, true);
  if (!ok) return is;
  std::streambuf* in = is.rdbuf();
  int c = in->sgetc();
  while (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') {
    c = in->snextc();
  }
  // Only eofbit is set, so it is the next read that fails.
  if (c == std::char_traits<char>::eof()) is.setstate(std::ios_base::eofbit);
  return is;
}

std::istream& operator>>(std::istream& is, String& st) {
  char buf[kMaxLineRead + 1];
  if (ReadLine(is, buf)) st = String(buf);
  return is;
}
