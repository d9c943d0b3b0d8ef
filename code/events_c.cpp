#include "events_c.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <istream>
#include <string_view>

#include "detect.h"
#include "globals.h"
#include "jassert.h"
#include "outfmt.h"
#include "textfile.h"

EventManager* EventManager::CreateRealManager() { return new EventManagerCLI(sf_scenario_file); }

namespace {

// The start of every event line, made once.
const String kVehicleWaiting(outfmt::kDetection);

// What an entry's line is until it is made: a String shared by all, so that a name that
// never fires costs no line.
const String& NoLine() {
  static const String no_line;
  return no_line;
}

// The characters of an input stream's buffer, for operator>>.
class StreamSource {
 public:
  explicit StreamSource(std::streambuf* buffer) : f_buffer(buffer) {}
  // The next character as an unsigned char, or kEnd; it stays until Take.
  int Look() { return f_buffer->sgetc(); }
  void Take() { f_buffer->sbumpc(); }
  static const int kEnd = std::char_traits<char>::eof();

 private:
  std::streambuf* f_buffer;
};

// The characters of a text file, scanned in place in the file buffer's blocks: the
// loader's way, which goes through no stream call per character.
class FileSource {
 public:
  explicit FileSource(TextFileBuffer* buffer) : f_buffer(buffer), f_at(nullptr), f_end(nullptr) {}
  // Hands back what was scanned, so that the buffer stands right after it.
  ~FileSource() { f_buffer->Advance(static_cast<std::size_t>(f_at - f_start)); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  int Look() {
    if (f_at == f_end && !Refill()) return kEnd;
    return static_cast<unsigned char>(*f_at);
  }
  void Take() { ++f_at; }
  static const int kEnd = -1;
  // The characters of the block at hand, for a scan in place; Skip(to) takes those before
  // `to`.
  const char* At() const { return f_at; }
  const char* End() const { return f_end; }
  void Skip(const char* to) { f_at = to; }

 private:
  bool Refill() {
    f_buffer->Advance(static_cast<std::size_t>(f_at - f_start));
    const bool more = f_buffer->Peek(&f_start, &f_end);
    f_at = f_start;
    return more;
  }

  TextFileBuffer* f_buffer;
  const char* f_start = nullptr;  // where this block's scanning began
  const char* f_at;
  const char* f_end;
};

enum ScanResult { kScanned, kStopped, kUnusual };

// The value of the decimal digit `c`; 10 or more for any other character.
unsigned DigitOf(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - 48u; }

const std::uint64_t kOnes = 0x0101010101010101ULL;
const std::uint64_t kHighs = 0x8080808080808080ULL;

// Words of eight bytes, loaded with memcpy, hold the first byte in their lowest bits: then
// the digits of a time are converted a word at a time.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kFirstByteLowest = true;
#else
constexpr bool kFirstByteLowest = false;
#endif

// The place, in memory order, of the first of a word's eight bytes whose high bit is set in
// `marks`, which has only high bits set and at least one.
unsigned FirstMarkedByte(std::uint64_t marks) {
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return static_cast<unsigned>(__builtin_ctzll(marks)) / 8;
#elif defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  return static_cast<unsigned>(__builtin_clzll(marks)) / 8;
#else
  unsigned char bytes[8];
  std::memcpy(bytes, &marks, 8);
  unsigned place = 0;
  while ((bytes[place] & 0x80) == 0) ++place;
  return place;
#endif
}

// The high bit of every byte of `word` that is a zero byte, and maybe of bytes after the
// first such one; none when no byte is zero.
std::uint64_t ZeroBytes(std::uint64_t word) { return (word - kOnes) & ~word & kHighs; }

// The first line feed or NUL byte from `at` on, or `end` when there is none before it;
// eight bytes at a time, as names are a dozen characters or so.
const char* FindLineEndOrNul(const char* at, const char* end) {
  for (; end - at >= 8; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    const std::uint64_t found = ZeroBytes(word) | ZeroBytes(word ^ (kOnes * '\n'));
    if (found) return at + FirstMarkedByte(found);
  }
  while (at < end && *at != '\n' && *at != 0) ++at;
  return at;
}

// The time at `at`: its digits, at most seven of them, and the first byte after them, all
// among the eight bytes from `at` on, which lie in the block. Gives the value and the
// number of digits (0 when `at` holds no digit); false, with neither, when all eight
// bytes are digits, a longer time, which the byte loop reads.
bool ScanShortTime(const char* at, long long* value, unsigned* count) {
  std::uint64_t word;
  std::memcpy(&word, at, 8);
  // A byte is a digit when, its high nibble 3 taken off, it is below 10; the high bit is
  // kept apart so that no byte carries into the next.
  const std::uint64_t low = word ^ (kOnes * '0');
  const std::uint64_t others = ((((low & ~kHighs) + kOnes * 0x76) | low) & kHighs);
  if (others == 0) return false;
  *count = FirstMarkedByte(others);
  if (*count == 0) {
    *value = 0;
    return true;
  }
  // The digits moved up to the top of the word, below them zeros, which count as leading
  // zeros: then pairs, fours and the eight are each made in one multiplication.
  std::uint64_t digits = word << (8 * (8 - *count));
  digits = (digits & 0x0F0F0F0F0F0F0F0FULL) * 2561 >> 8;
  digits = (digits & 0x00FF00FF00FF00FFULL) * 6553601 >> 16;
  *value = static_cast<long long>((digits & 0x0000FFFF0000FFFFULL) * 42949672960001ULL >> 32);
  return true;
}

// The loader's fast way through the common record, read in place in the file buffer's
// block: blanks, digits, blanks and a name that ends with a line end, all in the block, the
// name shorter than kMaxLineRead and free of NUL bytes. Takes the record and gives its
// time and its name's characters (valid until the next scan), kStopped where
// ScanScenarioRecord would stop loading, or kUnusual, having taken nothing, for
// ScanScenarioRecord to read the record. Its results are ScanScenarioRecord's on every
// record it takes.
ScanResult ScanPlainRecord(FileSource& in, long long* time, const char** text,
                           std::size_t* length) {
  if (in.Look() == FileSource::kEnd) return kUnusual;
  const char* at = in.At();
  const char* const end = in.End();
  while (at < end && IsScenarioWhiteSpace(static_cast<unsigned char>(*at))) ++at;
  const char* const digits = at;
  long long value = 0;
  unsigned count;
  if (kFirstByteLowest && end - at >= 8 && ScanShortTime(at, &value, &count)) {
    at += count;
  } else {
    // Nine digits cannot leave the 32-bit range; longer times are ScanScenarioRecord's.
    const char* const most = end - digits > 9 ? digits + 9 : end;
    for (unsigned digit; at < most && (digit = DigitOf(*at)) < 10; ++at) {
      value = value * 10 + digit;
    }
    if (at == end || DigitOf(*at) < 10) return kUnusual;
  }
  // No digit and no sign: ScanScenarioRecord stops there too.
  if (at == digits) return *at == '+' || *at == '-' ? kUnusual : kStopped;
  while (at < end && (*at == ' ' || *at == '\t')) ++at;
  // The name, up to its line end: shorter than kMaxLineRead, with no NUL byte, inside the
  // block and not starting with white space, which ScanScenarioRecord would pass over.
  const char* const name_end = end - at > kMaxLineRead ? at + kMaxLineRead : end;
  const char* line_end = FindLineEndOrNul(at, name_end);
  if (line_end == name_end || *line_end != '\n' || line_end == at ||
      IsScenarioWhiteSpace(static_cast<unsigned char>(*at))) {
    return kUnusual;
  }
  *time = value;
  *text = at;
  *length = static_cast<std::size_t>(line_end - at);
  in.Skip(line_end + 1);
  return kScanned;
}

// The hash of a name's `length` characters at `text`, a word at a time: names are short,
// and every scenario record looks its name up. Every character is read, the last word
// overlapping the one before it, and the length is mixed in.
std::size_t HashName(const char* text, std::size_t length) {
  std::uint64_t hash = 0x9e3779b97f4a7c15ULL ^ length;
  std::uint64_t word = 0;
  if (length >= 8) {
    const char* const last = text + length - 8;
    for (; text < last; text += 8) {
      std::memcpy(&word, text, 8);
      hash = (hash ^ word) * 0xff51afd7ed558ccdULL;
      hash ^= hash >> 32;
    }
    std::memcpy(&word, last, 8);
  } else if (length >= 4) {
    std::uint32_t low, high;
    std::memcpy(&low, text, 4);
    std::memcpy(&high, text + length - 4, 4);
    word = low | static_cast<std::uint64_t>(high) << 32;
  } else if (length > 0) {
    word = static_cast<unsigned char>(text[0]) |
           static_cast<unsigned>(static_cast<unsigned char>(text[length / 2])) << 8 |
           static_cast<unsigned>(static_cast<unsigned char>(text[length - 1])) << 16;
  }
  hash = (hash ^ word) * 0xc4ceb9fe1a85ec53ULL;
  return static_cast<std::size_t>(hash ^ (hash >> 29));
}

// The key of a NUL-terminated name.
template <class Key>
Key KeyOf(const char* text) {
  const std::size_t length = std::strlen(text);
  return Key{text, length, HashName(text, length)};
}

}  // namespace

std::istream& operator>>(std::istream& is, DetectorEvent& de) {
  std::istream::sentry ok(is, true);
  if (!ok) return is;
  StreamSource in(is.rdbuf());
  long long time;
  char name[kMaxLineRead + 1];
  bool at_end;
  const bool read = ScanScenarioRecord(in, &time, name, &at_end);
  if (read) de = DetectorEvent(String(name), time);
  is.setstate((at_end ? std::ios_base::eofbit : std::ios_base::goodbit) |
              (read ? std::ios_base::goodbit : std::ios_base::failbit));
  return is;
}

DetectorName::DetectorName(const String& name)
    : f_name(name),
      f_length(std::strlen(name.data())),
      f_hash(HashName(name.data(), f_length)),
      f_line(NoLine()),
      f_first(nullptr),
      f_slot_count(0),
      f_filed_count(0),
      f_pending(0),
      f_next_free(kInUse) {}

void DetectorName::Reset(const String& name) {
  f_name = name;
  f_length = std::strlen(name.data());
  f_hash = HashName(name.data(), f_length);
  f_line = NoLine();
  f_first = nullptr;
  std::vector<Detector*>().swap(f_more);
  f_slot_count = 0;
  f_filed_count = 0;
  f_pending = 0;
  f_next_free = kInUse;
  f_listening.reset();
}

const String& DetectorName::GetLine() {
  if (f_line.data()[0] == 0) f_line = kVehicleWaiting + f_name;
  return f_line;
}

Detector*& DetectorName::Slot(std::size_t slot) { return slot == 0 ? f_first : f_more[slot - 1]; }

Detector* DetectorName::Slot(std::size_t slot) const {
  return slot == 0 ? f_first : f_more[slot - 1];
}

void DetectorName::File(Detector* dp) {
  const std::size_t slot = f_slot_count++;
  if (slot == 0) {
    f_first = dp;
  } else {
    f_more.push_back(dp);
  }
  ++f_filed_count;
  dp->SetFiling(this, slot);
  if (f_listening) {
    f_listening->Append(dp->IsListening());
  } else if (f_slot_count > kFewDetectors) {
    f_listening.reset(new PositionSet);
    for (std::size_t each = 0; each < f_slot_count; ++each) {
      f_listening->Append(Slot(each) && Slot(each)->IsListening());
    }
  }
}

bool DetectorName::Unfile(Detector* dp) {
  std::size_t slot = dp->GetFilingSlot();
  // A detector filed again elsewhere has its slot there: then it is looked for.
  if (dp->GetFiling() != this || slot >= f_slot_count || Slot(slot) != dp) {
    for (slot = 0; slot < f_slot_count && Slot(slot) != dp; ++slot) {
    }
    if (slot == f_slot_count) return false;
  }
  Slot(slot) = nullptr;
  if (f_listening) f_listening->Set(slot, false);
  if (dp->GetFiling() == this) dp->SetFiling(nullptr, 0);
  if (--f_filed_count == 0) {
    f_more.clear();
    f_slot_count = 0;
    f_listening.reset();
  }
  return true;
}

std::vector<Detector*> DetectorName::GetDetectors() const {
  std::vector<Detector*> detectors;
  for (std::size_t slot = 0; slot < f_slot_count; ++slot) {
    if (Slot(slot)) detectors.push_back(Slot(slot));
  }
  return detectors;
}

void DetectorName::Detect() {
  // A detection neither files nor takes out detectors, so the walks are safe; it may
  // stop the detector told from listening, which the tree search passes over.
  if (!f_listening) {
    for (std::size_t slot = 0; slot < f_slot_count; ++slot) {
      Detector* filed = Slot(slot);
      if (filed && filed->IsListening()) filed->Detect();
    }
    return;
  }
  for (std::size_t slot = f_listening->NextAfter(PositionSet::kNone); slot != PositionSet::kNone;
       slot = f_listening->NextAfter(slot)) {
    Slot(slot)->Detect();
  }
}

void DetectorName::SetListening(std::size_t slot, bool listening) {
  if (f_listening) f_listening->Set(slot, listening);
}

EventManagerCLI::EventManagerCLI(const String& file_name) { Load(file_name.data()); }

void EventManagerCLI::Load(const char* file_name) {
  TextFileBuffer file;
  if (!file.Open(file_name)) return;
  FileSource in(&file);
  for (;;) {
    long long time;
    const char* text;
    std::size_t length;
    char name[kMaxLineRead + 1];
    switch (ScanPlainRecord(in, &time, &text, &length)) {
      case kScanned:
        break;
      case kStopped:
        return;
      case kUnusual: {
        bool at_end;
        if (!ScanScenarioRecord(in, &time, name, &at_end)) return;
        text = name;
        length = std::strlen(name);
        break;
      }
    }
    const unsigned int entry = Enter(NameKey{text, length, HashName(text, length)}, nullptr);
    Entry(entry).CountEvent(true);
    Push(QueuedEvent{static_cast<std::int32_t>(time), entry});
  }
}

namespace {

// The order of the queue: by time alone.
struct Later {
  template <class Event>
  bool operator()(const Event& a, const Event& b) const {
    return a.time > b.time;
  }
};

}  // namespace

// The order of events due in the same second is made here. The queue compares times
// only, so among equal times it hands out whatever its heap gives, and the heap is the
// one that pushing the events one at a time, in file order, builds, and popping them with
// the standard library's heap operations takes apart. That order is junctra's output:
// which of two vehicles waiting in one second is drawn first, and so which line carries
// which name. It must stay exactly this: building the heap in one step (make_heap),
// another way of popping, or breaking ties differently gives another order and another
// output for the same files.
//
// Only that order among equal times is the heap's own: any queue hands out the events
// by time. So records that come in time order, where every run of equal times is of one
// name, are replayed as they stand: however a heap ordered such a run, it would draw the
// same lines and tell the same detectors. Records in time order are also the heap that
// pushing them builds, as none goes up past an earlier one, so the queue becomes a heap
// from the first record that is early or shares its second with another name, with the
// records before it in place.
void EventManagerCLI::Push(const QueuedEvent& event) {
  if (f_in_order && !f_queue.empty()) {
    const QueuedEvent& before = f_queue.back();
    f_in_order =
        before.time < event.time || (before.time == event.time && before.entry == event.entry);
  }
  f_queue.push_back(event);
  if (!f_in_order) std::push_heap(f_queue.begin(), f_queue.end(), Later());
}

// What std::pop_heap and pop_back do to the queue, step for step, as libstdc++ writes
// them: the last event is taken out, the hole left at the root goes down to the bottom,
// each time into the earlier child (the right one of two of equal time), and the last
// event goes up from there to its place. Only the walk down is quicker: while three levels
// lie above the bottom, the times of a node's children, grandchildren and great-
// grandchildren, which lie side by side, are compared all at once, without waiting on each
// step's load, and the three steps are taken together. The walk is the same, and so are
// the heap and the order of events of equal time (tests/events_c_test.cpp holds the queue
// to std::priority_queue's order on long scenarios).
void EventManagerCLI::Pop() {
  if (f_in_order) {
    ++f_next;
  } else {
    PopHeap();
  }
}

void EventManagerCLI::PopHeap() {
  const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(f_queue.size());
  if (size > 1) {
    QueuedEvent* const first = f_queue.data();
    const std::ptrdiff_t length = size - 1;
    const QueuedEvent last = first[length];
    first[length] = first[0];
    const std::ptrdiff_t limit = (length - 1) / 2;
    std::ptrdiff_t hole = 0;
    while (4 * hole + 6 < limit) {
      const QueuedEvent* const children = first + 2 * hole + 1;
      const QueuedEvent* const grandchildren = first + 4 * hole + 3;
      const QueuedEvent* const below = first + 8 * hole + 7;
      // Bit n of a pair mask: the right one of pair n is the later, so the hole goes left.
      const unsigned right = !(children[1].time > children[0].time);
      const unsigned pairs2 = (grandchildren[1].time > grandchildren[0].time) |
                              (grandchildren[3].time > grandchildren[2].time) << 1;
      const unsigned pairs3 =
          (below[1].time > below[0].time) | (below[3].time > below[2].time) << 1 |
          (below[5].time > below[4].time) << 2 | (below[7].time > below[6].time) << 3;
      const unsigned second = 2 * right + !((pairs2 >> right) & 1);
      const unsigned third = 2 * second + !((pairs3 >> second) & 1);
      const std::ptrdiff_t child = 2 * hole + 1 + right;
      const std::ptrdiff_t grandchild = 4 * hole + 3 + second;
      const std::ptrdiff_t next = 8 * hole + 7 + third;
      first[hole] = first[child];
      first[child] = first[grandchild];
      first[grandchild] = first[next];
      hole = next;
    }
    while (hole < limit) {
      std::ptrdiff_t child = 2 * (hole + 1);
      child -= first[child].time > first[child - 1].time;
      first[hole] = first[child];
      hole = child;
    }
    if ((length & 1) == 0 && hole == (length - 2) / 2) {
      const std::ptrdiff_t child = 2 * hole + 1;
      first[hole] = first[child];
      hole = child;
    }
    for (std::ptrdiff_t parent = (hole - 1) / 2; hole > 0 && first[parent].time > last.time;
         parent = (hole - 1) / 2) {
      first[hole] = first[parent];
      hole = parent;
    }
    first[hole] = last;
  }
  f_queue.pop_back();
}

EventManagerCLI::~EventManagerCLI() {
  for (DetectorName& entry : f_names) {
    for (Detector* filed : entry.GetDetectors()) {
      if (filed->GetFiling() == &entry) filed->SetFiling(nullptr, 0);
    }
  }
}

namespace {

unsigned int HighHalf(std::size_t hash) { return static_cast<unsigned int>(hash >> 32); }

// Whether the `length` characters at `a` and at `b` are the same, a word at a time, never
// reading outside either.
bool SameText(const char* a, const char* b, std::size_t length) {
  if (length < 8) return std::memcmp(a, b, length) == 0;
  std::uint64_t x, y;
  for (std::size_t at = 0; at + 8 < length; at += 8) {
    std::memcpy(&x, a + at, 8);
    std::memcpy(&y, b + at, 8);
    if (x != y) return false;
  }
  std::memcpy(&x, a + length - 8, 8);
  std::memcpy(&y, b + length - 8, 8);
  return x == y;
}

}  // namespace

std::size_t EventManagerCLI::Probe(const NameKey& key) const {
  const std::size_t mask = f_slots.size() - 1;
  const unsigned int high = HighHalf(key.hash);
  std::size_t slot = key.hash & mask;
  for (; f_slots[slot].entry != DetectorEvent::kNoEntry; slot = (slot + 1) & mask) {
    if (f_slots[slot].hash != high) continue;
    const DetectorName& entry = Entry(f_slots[slot].entry);
    if (entry.GetLength() == key.length && SameText(entry.GetName().data(), key.text, key.length)) {
      break;
    }
  }
  return slot;
}

unsigned int EventManagerCLI::Find(const NameKey& key) const {
  if (f_slots.empty()) return DetectorEvent::kNoEntry;
  return f_slots[Probe(key)].entry;
}

void EventManagerCLI::Grow() {
  f_slots.assign(f_slots.empty() ? 16 : 2 * f_slots.size(), Slot{DetectorEvent::kNoEntry, 0});
  const std::size_t mask = f_slots.size() - 1;
  for (std::size_t position = 0; position < f_names.size(); ++position) {
    if (Entry(position).GetNextFree() != DetectorName::kInUse) continue;
    // The names already filed are all different: the first empty slot is this one's.
    const std::size_t hash = Entry(position).GetHash();
    std::size_t slot = hash & mask;
    while (f_slots[slot].entry != DetectorEvent::kNoEntry) slot = (slot + 1) & mask;
    f_slots[slot] = Slot{static_cast<unsigned int>(position), HighHalf(hash)};
  }
}

void EventManagerCLI::Release(unsigned int position) {
  const std::size_t mask = f_slots.size() - 1;
  const DetectorName& released = Entry(position);
  std::size_t hole =
      Probe(NameKey{released.GetName().data(), released.GetLength(), released.GetHash()});
  f_slots[hole].entry = DetectorEvent::kNoEntry;
  // Linear probing finds a name only up to the first empty slot, so the names after the
  // hole move back into it unless that would put them before their home slot.
  for (std::size_t next = (hole + 1) & mask; f_slots[next].entry != DetectorEvent::kNoEntry;
       next = (next + 1) & mask) {
    const std::size_t home = Entry(f_slots[next].entry).GetHash() & mask;
    const bool stays = hole <= next ? hole < home && home <= next : hole < home || home <= next;
    if (stays) continue;
    f_slots[hole] = f_slots[next];
    f_slots[next].entry = DetectorEvent::kNoEntry;
    hole = next;
  }
  Entry(position).Reset(NoLine());
  Entry(position).SetNextFree(f_free);
  f_free = position;
  --f_in_use;
}

unsigned int EventManagerCLI::Enter(const NameKey& key, const String* known) {
  // One probe for a name already entered, the common case; a new name's slot is the one
  // that probe stopped at, unless the table grows.
  std::size_t slot = 0;
  if (!f_slots.empty()) {
    slot = Probe(key);
    if (f_slots[slot].entry != DetectorEvent::kNoEntry) return f_slots[slot].entry;
  }
  const String name = known ? *known : String(std::string(key.text, key.length).c_str());
  unsigned int position;
  if (f_free == DetectorEvent::kNoEntry) {
    JUNCTRA_ASSERT(f_names.size() + 1 < DetectorName::kInUse);
    f_names.emplace_back(name);
    f_entries.push_back(&f_names.back());
    position = static_cast<unsigned int>(f_names.size() - 1);
  } else {
    position = f_free;
    f_free = Entry(position).GetNextFree();
    Entry(position).Reset(name);
  }
  if (2 * ++f_in_use > f_slots.size()) {
    Grow();
  } else {
    f_slots[slot] = Slot{position, HighHalf(key.hash)};
  }
  return position;
}

void EventManagerCLI::AddDetector(Detector* dp) {
  const String name = dp->GetName();
  Entry(Enter(KeyOf<NameKey>(name.data()), &name)).File(dp);
}

void EventManagerCLI::RemoveDetector(Detector* dp) {
  const String name = dp->GetName();
  const unsigned int found = Find(KeyOf<NameKey>(name.data()));
  if (found == DetectorEvent::kNoEntry || !Entry(found).Unfile(dp)) return;
  if (Entry(found).IsUnused()) Release(found);
}

std::vector<Detector*> EventManagerCLI::GetDetectors(const String& name) const {
  const unsigned int found = Find(KeyOf<NameKey>(name.data()));
  if (found == DetectorEvent::kNoEntry) return {};
  return Entry(found).GetDetectors();
}

int EventManagerCLI::FindEventsBetween(long long start_time, long long end_time) {
  if (GetPendingCount() == 0) return 0;
  while (start_time < end_time && GetPendingCount() != 0) {
    const QueuedEvent next = f_queue[f_next];
    // Seconds in which nothing is due fire nothing, so the step goes straight to the
    // next event's second; the output is that of stepping one second at a time.
    long long step = start_time + 1;
    if (next.time > step) step = std::min<long long>(next.time, end_time);
    start_time = step;
    if (next.time > step) continue;
    Fire(next.entry);
    Pop();
  }
  return 1;
}

void EventManagerCLI::Fire(unsigned int entry) {
  DetectorName& name = Entry(entry);
  theDisplay.DrawString(name.GetLine());
  name.Detect();
  name.CountEvent(false);
}
