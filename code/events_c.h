#ifndef JUNCTRA_EVENTS_C_H
#define JUNCTRA_EVENTS_C_H

#include <functional>
#include <iosfwd>
#include <iterator>
#include <map>
#include <queue>
#include <unordered_map>
#include <vector>

#include "events.h"
#include "rfstring.h"

// One scenario record: at second f_time, a vehicle is detected by every detector
// registered under f_name. Ordered by time alone; equal times have no tie-break.
class DetectorEvent {
 public:
  DetectorEvent() : f_time(0) {}
  DetectorEvent(const String& name, long long time) : f_name(name), f_time(time) {}

  String GetName() const { return f_name; }
  long long GetTime() const { return f_time; }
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
  long long f_time;
};

// An output iterator whose assignment pushes onto a priority queue, so that a copy
// algorithm can push a sequence one element at a time.
template <class Queue>
class push_iterator {
 public:
  using iterator_category = std::output_iterator_tag;
  using value_type = void;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = void;

  explicit push_iterator(Queue& queue) : f_queue(&queue) {}
  push_iterator& operator=(const typename Queue::value_type& value) {
    f_queue->push(value);
    return *this;
  }
  push_iterator& operator*() { return *this; }
  push_iterator& operator++() { return *this; }
  push_iterator& operator++(int) { return *this; }

 private:
  Queue* f_queue;
};

template <class Queue>
push_iterator<Queue> pusher(Queue& queue) {
  return push_iterator<Queue>(queue);
}

// The console event source: replays the scenario file "scenario.txt" into the
// detectors registered by name. The whole file is read when the manager is created.
class EventManagerCLI : public EventManager {
 public:
  // Loads the scenario; a missing or unreadable file is an empty scenario. Events with
  // the same name share one String representation, and the queue's array is sized to
  // the events read, so a long scenario costs little more than its times.
  explicit EventManagerCLI(const String& file_name);

  // Nothing to poll: every event comes from the scenario, replayed by the timer.
  void DoIdleProcessing() override {}
  // Always inserts, after the entries already filed under the same name.
  void AddDetector(Detector* dp) override;
  // Removes the one entry of `dp` under its name; other detectors of that name stay.
  void RemoveDetector(Detector* dp) override;

  // Replays the seconds start_time + 1 .. end_time, at most one event each: an event
  // fires in the first step whose second is not before its time, so overdue events
  // fire first. Each fired event draws "Vehicle Waiting on NAME" and is told to every
  // detector of that name, in registration order. Returns 0 when no event was left as
  // the call began, else 1, also when the call used up the last one.
  int FindEventsBetween(long long start_time, long long end_time);

  // The number of events not yet replayed.
  std::size_t GetPendingCount() const { return f_events.size(); }
  // The detectors filed under `name`, in registration order.
  std::vector<Detector*> GetDetectors(const String& name) const;

 private:
  using EventQueue =
      std::priority_queue<DetectorEvent, std::vector<DetectorEvent>, std::greater<DetectorEvent>>;

  void Fire(const DetectorEvent& event);
  // "Vehicle Waiting on NAME", made once for each of the first kMaxEventTexts names.
  const String& EventText(const String& name);

  EventQueue f_events;
  std::multimap<String, Detector*, std::less<String>> f_detectors;
  // The event lines of the names replayed so far, found by the address of the name's
  // characters: the events of one name share one representation, and the entry keeps
  // that representation, so the address stays its own. A scenario names the few streams
  // of one intersection over and over; past kMaxEventTexts names, lines are made each
  // time.
  struct EventLine {
    String name;
    String text;
  };
  std::unordered_map<const char*, EventLine> f_event_lines;
  String f_last_text;
  static const std::size_t kMaxEventTexts = 4096;
};

#endif  // JUNCTRA_EVENTS_C_H
