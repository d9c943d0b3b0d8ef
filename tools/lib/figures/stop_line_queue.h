#ifndef JUNCTRA_TOOLS_LIB_FIGURES_STOP_LINE_QUEUE_H
#define JUNCTRA_TOOLS_LIB_FIGURES_STOP_LINE_QUEUE_H

#include <cstddef>
#include <vector>

#include "code/signal.h"
#include "tools/lib/figures/queue_settings.h"
#include "tools/lib/text/decimal.h"

namespace junctra::tools {

// Delays are counted in thousandths of a tick of the run's clock (milliseconds for
// junctra's runs): vehicles leave one saturation headway apart, 1.89 s at 1900 vehicles an
// hour, not on whole ticks.
constexpr long long kDelayUnitsPerTick = 1000;

// The deterministic (vertical) queue of one stream at its stop line.
//
// Each arrival is one vehicle. Vehicles leave in arrival order while the stream may go:
// steady green and every flashing signal (junctra counts a flashing stream as moving and
// calls no green for it), and a steady amber that ends such a signal, until the clearance
// lost time before the amber ends. A vehicle leaves no sooner than one saturation headway
// after the one before it; the first of those queued when the stream may go again leaves
// the start-up lost time after it may; one that arrives while the stream may go, with
// nobody ahead, leaves at once. A vehicle still queued when its stream stops waits for the
// next time it may go.
//
// The queue is told the stream's signal and its arrivals in order of time (an arrival at
// the time of a signal change after the change), and tells its listener what became of
// each vehicle, in order of time. It holds only the vehicles still to leave: while the
// stream may go, the vehicles that arrive are kept until it stops, since whether they
// leave depends on when the go ends.
class StopLineQueue {
 public:
  // Hears what the queue works out. Times are in delay units (kDelayUnitsPerTick a tick).
  class Listener {
   public:
    virtual ~Listener() = default;
    // A vehicle joined the queue at `time`; `length` vehicles are queued now.
    virtual void Joined(WideInteger time, std::size_t length) = 0;
    // A queued vehicle left at `time`; `length` vehicles are left.
    virtual void Left(WideInteger time, std::size_t length) = 0;
    // The vehicle of `tag` left after `delay` (served), or was still queued at the run's
    // end, `delay` after it arrived. Told once for every vehicle, in arrival order.
    virtual void Delayed(std::size_t tag, WideInteger delay, bool served) = 0;
    // The stream stopped, at the end of the go that began at `start` (ticks), with
    // vehicles that arrived before its last moment of service still queued.
    virtual void SplitFailure(long long start) = 0;
  };

  // `listener` is borrowed and must outlive the queue.
  StopLineQueue(const StreamQueueSettings& settings, long long ticks_per_second,
                Listener* listener);

  // The stream shows `setting` from `time` (ticks) on.
  void Show(long long time, const SignalSetting& setting);
  // A vehicle arrives at `time` (ticks), not before the last signal's time; `tag` is the
  // caller's, handed back with its delay.
  void Arrive(long long time, std::size_t tag);
  // The run ends at `end`: a go still under way ends there, and so does an amber, and
  // every vehicle still queued is told unserved. The queue is spent.
  void Finish(long long end);

  // The tag of the earliest vehicle whose delay is not told yet; false when none is left.
  bool Oldest(std::size_t* tag) const;
  // Every change of the queue's length before this time (ticks) has been told.
  long long SettledUntil() const;
  // Gives every vehicle still held under the tag `from` the tag `to`.
  void Retag(std::size_t from, std::size_t to);

 private:
  // First in, first out, in one block: a vehicle is added and taken out for every arrival,
  // and a deque's blocks cost more than the work itself. The taken are dropped once they
  // are half the block, so each element is moved at most once on average.
  template <typename T>
  class Fifo {
   public:
    bool empty() const { return f_head == f_items.size(); }
    std::size_t size() const { return f_items.size() - f_head; }
    const T& front() const { return f_items[f_head]; }
    T& operator[](std::size_t index) { return f_items[f_head + index]; }
    typename std::vector<T>::iterator begin() { return f_items.begin() + f_head; }
    typename std::vector<T>::iterator end() { return f_items.end(); }
    void push_back(const T& item) { f_items.push_back(item); }
    void pop_front() {
      if (++f_head == f_items.size()) {
        clear();
      } else if (f_head >= 1024 && 2 * f_head >= f_items.size()) {
        f_items.erase(f_items.begin(), f_items.begin() + f_head);
        f_head = 0;
      }
    }
    void clear() {
      f_items.clear();
      f_head = 0;
    }

   private:
    std::vector<T> f_items;
    std::size_t f_head = 0;
  };

  struct Vehicle {
    WideInteger arrival;  // delay units
    std::size_t tag;
  };

  // A back-to-back run of departures: its k-th leaves `step` after its first, at `base`,
  // where `step` is k headways rounded down and `remainder` what the rounding left, in
  // f_headway_denominator-ths of a delay unit.
  struct Run {
    WideInteger base = 0;
    long long count = 0;
    WideInteger step = 0;
    long long remainder = 0;
  };

  // The time the next vehicle would leave if it were ready at `ready`, and the run of
  // back-to-back departures it would then belong to.
  WideInteger Departure(WideInteger ready, Run* run) const;
  // The go ends at `serve_until`: the vehicles that can leave before it do.
  void EndGo(WideInteger serve_until, bool split_failure_counts);
  // Tells the departures of queued vehicles up to and including `time`.
  void TellDepartures(WideInteger time);
  void TellAllDepartures();

  long long f_headway_denominator;  // above 0
  // A headway is f_headway_whole units and f_headway_part f_headway_denominator-ths.
  WideInteger f_headway_whole;
  long long f_headway_part;
  WideInteger f_start_up;   // delay units
  WideInteger f_clearance;  // delay units
  Listener* f_listener;

  bool f_going = false;
  long long f_go_start = 0;        // ticks
  WideInteger f_amber_since = -1;  // delay units, -1 when the go does not show amber
  // The back-to-back run of departures the last vehicle to leave belongs to.
  bool f_has_run = false;
  Run f_run;

  Fifo<Vehicle> f_waiting;         // every vehicle still to leave, in arrival order
  std::size_t f_told = 0;          // of those at its front whose joining has been told
  Fifo<WideInteger> f_departures;  // departures not told yet, in order
  std::size_t f_length = 0;        // queued vehicles, as told
};

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_FIGURES_STOP_LINE_QUEUE_H
