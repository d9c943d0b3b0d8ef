#include "events_c.h"

#include <algorithm>
#include <cstring>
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

std::size_t HashText(const char* text) { return std::hash<std::string_view>()(text); }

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
      f_line(NoLine()),
      f_first(nullptr),
      f_slot_count(0),
      f_filed_count(0),
      f_pending(0),
      f_next_free(kInUse) {}

void DetectorName::Reset(const String& name) {
  f_name = name;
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

EventManagerCLI::EventManagerCLI(const String& file_name) {
  std::vector<DetectorEvent> load_list;
  {
    TextFileBuffer file;
    if (file.Open(file_name.data())) {
      FileSource in(&file);
      long long time;
      char name[kMaxLineRead + 1];
      bool at_end;
      while (ScanScenarioRecord(in, &time, name, &at_end)) {
        const unsigned int entry = Enter(name, nullptr);
        f_names[entry].CountEvent(true);
        load_list.push_back(DetectorEvent(f_names[entry].GetName(), time, entry));
      }
    }
  }
  // Room for exactly the events read, so the queue never grows while the load list is
  // still held.
  std::vector<DetectorEvent> storage;
  storage.reserve(load_list.size());
  f_events = EventQueue(std::greater<DetectorEvent>(), std::move(storage));
  // The order of events due in the same second is made here. The queue compares times
  // only, so among equal times it hands out whatever its heap gives, and the heap is the
  // one that pushing the events one at a time, in file order, builds. That order is
  // junctra's output: which of two vehicles waiting in one second is drawn first, and so
  // which line carries which name. It must stay exactly this: building the heap in one
  // step (the queue's constructor from a range, make_heap) or breaking ties differently
  // gives another order and another output for the same files.
  std::copy(load_list.begin(), load_list.end(), pusher(f_events));
}

EventManagerCLI::~EventManagerCLI() {
  for (DetectorName& entry : f_names) {
    for (Detector* filed : entry.GetDetectors()) {
      if (filed->GetFiling() == &entry) filed->SetFiling(nullptr, 0);
    }
  }
}

std::size_t EventManagerCLI::Probe(const char* text, std::size_t hash) const {
  const std::size_t mask = f_slots.size() - 1;
  std::size_t slot = hash & mask;
  while (f_slots[slot] != DetectorEvent::kNoEntry &&
         std::strcmp(f_names[f_slots[slot]].GetName().data(), text) != 0) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

unsigned int EventManagerCLI::Find(const char* text) const {
  if (f_slots.empty()) return DetectorEvent::kNoEntry;
  return f_slots[Probe(text, HashText(text))];
}

void EventManagerCLI::Grow() {
  f_slots.assign(f_slots.empty() ? 16 : 2 * f_slots.size(), DetectorEvent::kNoEntry);
  for (std::size_t position = 0; position < f_names.size(); ++position) {
    if (f_names[position].GetNextFree() != DetectorName::kInUse) continue;
    const char* text = f_names[position].GetName().data();
    f_slots[Probe(text, HashText(text))] = static_cast<unsigned int>(position);
  }
}

void EventManagerCLI::Release(unsigned int position) {
  const std::size_t mask = f_slots.size() - 1;
  const char* text = f_names[position].GetName().data();
  std::size_t hole = Probe(text, HashText(text));
  f_slots[hole] = DetectorEvent::kNoEntry;
  // Linear probing finds a name only up to the first empty slot, so the names after the
  // hole move back into it unless that would put them before their home slot.
  for (std::size_t next = (hole + 1) & mask; f_slots[next] != DetectorEvent::kNoEntry;
       next = (next + 1) & mask) {
    const std::size_t home = HashText(f_names[f_slots[next]].GetName().data()) & mask;
    const bool stays = hole <= next ? hole < home && home <= next : hole < home || home <= next;
    if (stays) continue;
    f_slots[hole] = f_slots[next];
    f_slots[next] = DetectorEvent::kNoEntry;
    hole = next;
  }
  f_names[position].Reset(NoLine());
  f_names[position].SetNextFree(f_free);
  f_free = position;
  --f_in_use;
}

unsigned int EventManagerCLI::Enter(const char* text, const String* known) {
  // One hash and one probe for a name already entered, the common case; a new name's slot
  // is the one that probe stopped at, unless the table grows.
  const std::size_t hash = HashText(text);
  std::size_t slot = 0;
  if (!f_slots.empty()) {
    slot = Probe(text, hash);
    if (f_slots[slot] != DetectorEvent::kNoEntry) return f_slots[slot];
  }
  const String name = known ? *known : String(text);
  unsigned int position;
  if (f_free == DetectorEvent::kNoEntry) {
    JUNCTRA_ASSERT(f_names.size() + 1 < DetectorName::kInUse);
    f_names.emplace_back(name);
    position = static_cast<unsigned int>(f_names.size() - 1);
  } else {
    position = f_free;
    f_free = f_names[position].GetNextFree();
    f_names[position].Reset(name);
  }
  if (2 * ++f_in_use > f_slots.size()) {
    Grow();
  } else {
    f_slots[slot] = position;
  }
  return position;
}

void EventManagerCLI::AddDetector(Detector* dp) {
  const String name = dp->GetName();
  f_names[Enter(name.data(), &name)].File(dp);
}

void EventManagerCLI::RemoveDetector(Detector* dp) {
  const String name = dp->GetName();
  const unsigned int found = Find(name.data());
  if (found == DetectorEvent::kNoEntry || !f_names[found].Unfile(dp)) return;
  if (f_names[found].IsUnused()) Release(found);
}

std::vector<Detector*> EventManagerCLI::GetDetectors(const String& name) const {
  const unsigned int found = Find(name.data());
  if (found == DetectorEvent::kNoEntry) return {};
  return f_names[found].GetDetectors();
}

int EventManagerCLI::FindEventsBetween(long long start_time, long long end_time) {
  if (f_events.empty()) return 0;
  DetectorEvent next_event = f_events.top();
  while (start_time < end_time && next_event.IsValid()) {
    // Seconds in which nothing is due fire nothing, so the step goes straight to the
    // next event's second; the output is that of stepping one second at a time.
    long long step = start_time + 1;
    if (!(next_event <= step)) step = std::min(next_event.GetTime(), end_time);
    start_time = step;
    if (!(next_event <= step)) continue;
    Fire(next_event);
    f_events.pop();
    next_event = f_events.empty() ? DetectorEvent() : f_events.top();
  }
  return 1;
}

void EventManagerCLI::Fire(const DetectorEvent& event) {
  DetectorName& entry = f_names[event.GetEntry()];
  theDisplay.DrawString(entry.GetLine());
  entry.Detect();
  entry.CountEvent(false);
}
