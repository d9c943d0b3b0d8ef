#include "events_c.h"

#include <algorithm>
#include <istream>
#include <string_view>
#include <unordered_map>

#include "detect.h"
#include "globals.h"
#include "textfile.h"

EventManager* EventManager::CreateRealManager() { return new EventManagerCLI(sf_scenario_file); }

namespace {

// The start of every event line, made once.
const String kVehicleWaiting("Vehicle Waiting on ");

// A decimal time with an optional sign; fails the stream unless at least one digit was
// read and the value lies in the signed 32-bit range.
bool ReadTime(std::istream& is, long long* time) {
  std::istream::sentry ok(is);
  if (!ok) return false;
  std::streambuf* in = is.rdbuf();
  const int eof = std::char_traits<char>::eof();
  int c = in->sgetc();
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = in->snextc();
  }
  const long long kLimit = 2147483648LL;  // |INT32_MIN|
  long long value = 0;
  int digits = 0;
  while (c >= '0' && c <= '9') {
    if (value <= kLimit) value = value * 10 + (c - '0');
    ++digits;
    c = in->snextc();
  }
  if (c == eof) is.setstate(std::ios_base::eofbit);
  if (negative) value = -value;
  if (digits == 0 || value > kLimit - 1 || value < -kLimit) {
    is.setstate(std::ios_base::failbit);
    return false;
  }
  *time = value;
  return true;
}

// The names read so far, one representation each. A scenario names a few streams over
// and over; an event whose name was seen before takes the earlier String, and no new
// String is made for it.
class NameTable {
 public:
  String Share(const char* text) {
    const auto found = f_names.find(text);
    if (found != f_names.end()) return found->second;
    const String name(text);
    // The key views the characters of the String kept beside it.
    return f_names.emplace(name.data(), name).first->second;
  }

 private:
  std::unordered_map<std::string_view, String> f_names;
};

// Reads one record into `de` (see operator>>). With `names`, the name is shared through
// the table.
bool ReadEvent(std::istream& is, NameTable* names, DetectorEvent* de) {
  long long time;
  if (!ReadTime(is, &time)) return false;
  char name[kMaxLineRead + 1];
  if (!ReadLine(SkipWhiteSpace(is), name)) return false;
  // A name that begins with a NUL byte ends at once: such a record cannot be read.
  if (name[0] == 0) {
    is.setstate(std::ios_base::failbit);
    return false;
  }
  *de = DetectorEvent(names ? names->Share(name) : String(name), time);
  return true;
}

}  // namespace

std::istream& operator>>(std::istream& is, DetectorEvent& de) {
  ReadEvent(is, nullptr, &de);
  return is;
}

EventManagerCLI::EventManagerCLI(const String& file_name) {
  std::vector<DetectorEvent> load_list;
  {
    TextFile file(file_name.data());
    NameTable names;
    DetectorEvent event;
    while (ReadEvent(file, &names, &event)) load_list.push_back(event);
  }
  // Room for exactly the events read, so the queue never grows while the load list is
  // still held.
  std::vector<DetectorEvent> storage;
  storage.reserve(load_list.size());
  f_events = EventQueue(std::greater<DetectorEvent>(), std::move(storage));
  std::copy(load_list.begin(), load_list.end(), pusher(f_events));
}

void EventManagerCLI::AddDetector(Detector* dp) { f_detectors.emplace(dp->GetName(), dp); }

void EventManagerCLI::RemoveDetector(Detector* dp) {
  const String name = dp->GetName();
  for (auto entry = f_detectors.lower_bound(name);
       entry != f_detectors.end() && entry->first == name; ++entry) {
    if (entry->second == dp) {
      f_detectors.erase(entry);
      return;
    }
  }
}

std::vector<Detector*> EventManagerCLI::GetDetectors(const String& name) const {
  std::vector<Detector*> detectors;
  const auto filed = f_detectors.equal_range(name);
  for (auto entry = filed.first; entry != filed.second; ++entry) detectors.push_back(entry->second);
  return detectors;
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
  const String name = event.GetName();
  theDisplay.DrawString(EventText(name));
  // A detection may not add or remove detectors, so the walk is safe.
  for (auto entry = f_detectors.lower_bound(name);
       entry != f_detectors.end() && entry->first == name; ++entry) {
    entry->second->Detect();
  }
}

const String& EventManagerCLI::EventText(const String& name) {
  const auto known = f_event_lines.find(name.data());
  if (known != f_event_lines.end()) return known->second.text;
  if (f_event_lines.size() < kMaxEventTexts) {
    const EventLine line{name, kVehicleWaiting + name};
    return f_event_lines.emplace(name.data(), line).first->second.text;
  }
  f_last_text = kVehicleWaiting + name;
  return f_last_text;
}
