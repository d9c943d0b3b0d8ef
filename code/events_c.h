#ifndef JUNCTRA_EVENTS_C_H
#define JUNCTRA_EVENTS_C_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <vector>

#include "events.h"
#include "posset.h"
#include "rfstring.h"

// One scenario record: at second f_time, a vehicle is detected by every detector
// registered under f_name. Events are ordered by time alone; which of several events due
// in one second fires first is settled where the manager loads them.
class DetectorEvent {
 public:
  // The entry of an event read without a manager's table.
  static constexpr unsigned int kNoEntry = ~0u;

  DetectorEvent() : f_time(0), f_entry(kNoEntry) {}
  // `time` lies in the signed 32-bit range, as the reader makes sure.
  DetectorEvent(const String& name, long long time, unsigned int entry = kNoEntry)
      : f_name(name), f_time(static_cast<std::int32_t>(time)), f_entry(entry) {}

  String GetName() const { return f_name; }
  long long GetTime() const { return f_time; }
  // The position of the name's entry in the manager that loaded the event, so that firing
  // it looks nothing up.
  unsigned int GetEntry() const { return f_entry; }
  // A default-made event has an empty name and stands for no event.
  int IsValid() const { return f_name.length() != 0; }
  // Non-zero when the event is due at second `t`.
  int operator<=(long long t) const { return f_time <= t; }
  int operator>(const DetectorEvent& other) const { return f_time > other.f_time; }

  // Reads one record: a decimal time with an optional sign, in the signed 32-bit range;
  // white space, line ends included; then the rest of that line, at most 79 characters,
  // as the name. Sets both fields only when the whole record was read; otherwise `de`
  // stays as it was and the stream fails.
  friend std::istream& operator>>(std::istream& is, DetectorEvent& de);

 private:
  String f_name;
  std::int32_t f_time;
  unsigned int f_entry;
};

// The record scanner of every reader of scenario records, junctra's loader (after its fast
// way through the common record, whose results are this scanner's), its operator>> and the
// tools alike, so that they take the same records and stop at the same place. `Source` hands out
// characters: Look() gives the next one as an unsigned char, or Source::kEnd at the end of the
// input, and Take() consumes it.
//
// Scans one record: white space; a decimal time with an optional sign, in the signed
// 32-bit range; white space, line ends included; then the rest of that line, at most
// kMaxLineRead characters, into `name` (which holds kMaxLineRead + 1), the line end taken
// but not kept. False when the record cannot be read: no digit, a time out of range, the
// end of the input before a name, or a name that begins with a NUL byte. `*at_end` tells
// whether the scan met the end of the input.
inline bool IsScenarioWhiteSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <class Source>
bool ScanScenarioRecord(Source& in, long long* time, char* name, bool* at_end) {
  *at_end = false;
  int c = in.Look();
  while (IsScenarioWhiteSpace(c)) {
    in.Take();
    c = in.Look();
  }
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    in.Take();
    c = in.Look();
  }
  const long long kLimit = 2147483648LL;  // |INT32_MIN|
  long long value = 0;
  int digits = 0;
  for (; c >= '0' && c <= '9'; c = in.Look()) {
    if (value <= kLimit) value = value * 10 + (c - '0');
    ++digits;
    in.Take();
  }
  if (negative) value = -value;
  *at_end = c == Source::kEnd;
  if (digits == 0 || value > kLimit - 1 || value < -kLimit) return false;
  for (; IsScenarioWhiteSpace(c); c = in.Look()) in.Take();
  *at_end = c == Source::kEnd;
  if (*at_end) return false;
  int stored = 0;
  while (stored < kMaxLineRead) {
    c = in.Look();
    if (c == Source::kEnd) {
      *at_end = true;
      break;
    }
    in.Take();
    if (c == '\n') break;
    name[stored++] = static_cast<char>(c);
  }
  name[stored] = 0;
  *time = value;
  return name[0] != 0;
}

// One distinct name, of the scenario or of the detectors: the line drawn when an event
// of that name fires, made once, and the detectors filed under the name, in registration
// order. A detection is told only to the detectors that can do something with it
// (Detector::IsListening), so an event costs what it changes and prints, not the number
// of streams that share its name.
class DetectorName {
 public:
  explicit DetectorName(const String& name);
  DetectorName(const DetectorName&) = delete;
  DetectorName& operator=(const DetectorName&) = delete;

  const String& GetName() const { return f_name; }
  // The name's characters counted and hashed once, for the manager's index.
  std::size_t GetLength() const { return f_length; }
  std::size_t GetHash() const { return f_hash; }
  // "Vehicle Waiting on NAME", made the first time it is asked for.
  const String& GetLine();

  // Files `dp` after the detectors already here, also when it is here already.
  void File(Detector* dp);
  // Takes out one filing of `dp`; false when `dp` is not filed here.
  bool Unfile(Detector* dp);
  // The filed detectors, in registration order.
  std::vector<Detector*> GetDetectors() const;
  // Tells a detection to every filed detector that listens, in registration order.
  void Detect();
  // Events of this name not yet replayed: one more loaded, or one fired.
  void CountEvent(bool loaded) { f_pending = loaded ? f_pending + 1 : f_pending - 1; }
  // No detector and no pending event refers to the entry: the manager may reuse it.
  bool IsUnused() const { return f_filed_count == 0 && f_pending == 0; }
  // Makes the entry that of `name`, with no detectors and no events.
  void Reset(const String& name);
  // A released entry keeps the position of the next released one (kNoEntry at the last);
  // an entry in use keeps kInUse.
  static constexpr unsigned int kInUse = DetectorEvent::kNoEntry - 1;
  unsigned int GetNextFree() const { return f_next_free; }
  void SetNextFree(unsigned int next) { f_next_free = next; }
  // The detector filed at `slot` has started or stopped listening.
  void SetListening(std::size_t slot, bool listening);

 private:
  // Up to this many detectors, a detection asks each whether it listens; past it, the
  // listening slots are kept in f_listening.
  static const std::size_t kFewDetectors = 8;

  // The detector filed at `slot`, null where one was taken out.
  Detector*& Slot(std::size_t slot);
  Detector* Slot(std::size_t slot) const;

  String f_name;
  std::size_t f_length;
  std::size_t f_hash;
  String f_line;
  // Slot 0, then the others: most names have one detector, which then costs no array.
  Detector* f_first;
  std::vector<Detector*> f_more;
  unsigned int f_slot_count;
  unsigned int f_filed_count;  // slots not taken out
  unsigned int f_pending;
  unsigned int f_next_free;
  std::unique_ptr<PositionSet> f_listening;
};

// The console event source: replays the scenario file "scenario.txt" into the
// detectors registered by name. The whole file is read when the manager is created.
class EventManagerCLI : public EventManager {
 public:
  // Loads the scenario; a missing or unreadable file is an empty scenario. An event is
  // queued as its time and the position of its name's entry, so a long scenario costs
  // little more than its times.
  explicit EventManagerCLI(const String& file_name);
  // Detectors still filed here forget their filing.
  ~EventManagerCLI();

  // Nothing to poll: every event comes from the scenario, replayed by the timer.
  void DoIdleProcessing() override {}
  // Always inserts, after the detectors already filed under the same name. A detector
  // hears of its stream's changes through its last filing only.
  void AddDetector(Detector* dp) override;
  // Removes one filing of `dp` under its name; other detectors of that name stay.
  void RemoveDetector(Detector* dp) override;

  // Replays the seconds start_time + 1 .. end_time, at most one event each: an event
  // fires in the first step whose second is not before its time, so overdue events
  // fire first. Each fired event draws "Vehicle Waiting on NAME" and is told to every
  // detector of that name, in registration order, that can use it. Returns 0 when no
  // event was left as the call began, else 1, also when the call used up the last one.
  int FindEventsBetween(long long start_time, long long end_time);

  // The number of events not yet replayed.
  std::size_t GetPendingCount() const { return f_queue.size() - f_next; }
  // The detectors filed under `name`, in registration order.
  std::vector<Detector*> GetDetectors(const String& name) const;

 private:
  // An event waiting in the queue: eight bytes, which the heap moves as a word.
  struct QueuedEvent {
    std::int32_t time;
    unsigned int entry;
  };

  // A name as the index looks it up: `length` characters at `text`, none of them NUL (it
  // need not be NUL-terminated), and their hash (HashName).
  struct NameKey {
    const char* text;
    std::size_t length;
    std::size_t hash;
  };

  // The position of the entry of the name `key`, made when the name is new; a new entry
  // takes `known` as its name when given, so it shares that String's characters.
  unsigned int Enter(const NameKey& key, const String* known);
  // The position of the entry of `key`, or DetectorEvent::kNoEntry.
  unsigned int Find(const NameKey& key) const;
  // The slot of f_slots where `key` is or would go.
  std::size_t Probe(const NameKey& key) const;
  // Loads the records of the scenario file `file_name`.
  void Load(const char* file_name);
  // Doubles f_slots and files every entry in use again.
  void Grow();
  // Takes the entry at `position` out of the index and keeps the position for reuse: a
  // process that loads many plans, one after another, keeps only the names in use.
  void Release(unsigned int position);
  // Queues an event after those already queued: at the end while the records are in
  // order (f_in_order), else as a priority queue's push does.
  void Push(const QueuedEvent& event);
  // Takes the earliest event out: the next record in order, or the heap's root.
  void Pop();
  // Takes the root of the heap out, as a priority queue's pop does.
  void PopHeap();
  void Fire(unsigned int entry);

  // The events not yet replayed. Records in time order whose equal times all share a
  // name are replayed as they stand, from f_next on; any others make a binary heap,
  // earliest first, built by pushing the events one at a time in file order
  // (events_c.cpp says why that order matters), and f_next stays 0.
  std::vector<QueuedEvent> f_queue;
  std::size_t f_next = 0;
  bool f_in_order = true;
  // Every distinct name of the scenario and of the detectors, once. Entries never move.
  std::deque<DetectorName> f_names;
  // Each entry's address, by position: one load where the deque's reckoning costs more,
  // and every record looks its entry up.
  std::vector<DetectorName*> f_entries;
  DetectorName& Entry(unsigned int position) const { return *f_entries[position]; }
  // A slot of the index: an entry's position and the high half of its name's hash,
  // which tells most other names from it without looking at the entry.
  struct Slot {
    unsigned int entry;
    unsigned int hash;
  };
  // Finds an entry by the characters of its name: open addressing with linear probing,
  // at most half full. Eight bytes a slot is all a name costs here, where a node of a
  // standard hash map would cost five times that.
  std::vector<Slot> f_slots;
  // The first of the released entries, which chain to each other (GetNextFree).
  unsigned int f_free = DetectorEvent::kNoEntry;
  std::size_t f_in_use = 0;
};

#endif  // JUNCTRA_EVENTS_C_H
