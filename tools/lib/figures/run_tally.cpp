#include "tools/lib/figures/run_tally.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "code/siglist.h"

namespace junctra::tools {

namespace {

// Delay units to ticks, halves away from zero.
WideInteger Ticks(WideInteger units) {
  return DivideWide(units + kDelayUnitsPerTick / 2, kDelayUnitsPerTick);
}

}  // namespace

// The vehicles' delays of one stream in one period, each distinct delay once with its
// count, so that the 95th percentile is exact while the memory grows with the distinct
// delays, not the vehicles. A delay is counted rounded to the tick, as the percentile is
// shown: rounding keeps the delays' order, so the percentile of the rounded delays is the
// rounded percentile, and whole ticks repeat far more than thousandths of them, which
// keeps the table small enough to stay in the cache. The counts are kept in an
// open-addressed table (linear probing, at most half full): a delay is counted for every
// vehicle, and a node-based map would cost an allocation for each new one.
struct RunTally::Delays {
  using Slot = std::pair<long long, std::size_t>;  // a delay and its count; 0 marks a free slot

  std::size_t zero = 0;
  std::size_t used = 0;
  std::vector<Slot> slots;

  // A delay in delay units, counted in ticks.
  void Add(WideInteger delay) {
    const WideInteger ticks = Ticks(delay);
    if (ticks == 0) {
      ++zero;
      return;
    }
    Count(ticks > LLONG_MAX ? LLONG_MAX : static_cast<long long>(ticks), 1);
  }
  void Merge(const Delays& other) {
    zero += other.zero;
    for (const Slot& slot : other.slots) {
      if (slot.first != 0) Count(slot.first, slot.second);
    }
  }
  // By nearest rank: the least delay, in ticks, with at least 95 % of the vehicles at or
  // below it.
  long long Percentile95() const {
    std::vector<Slot> sorted;
    sorted.reserve(used);
    std::size_t vehicles = zero;
    for (const Slot& slot : slots) {
      if (slot.first == 0) continue;
      sorted.push_back(slot);
      vehicles += slot.second;
    }
    if (vehicles == 0) return 0;
    const WideUnsigned rank = (static_cast<WideUnsigned>(vehicles) * 95 + 99) / 100;
    if (zero >= rank) return 0;
    std::sort(sorted.begin(), sorted.end());
    WideUnsigned below = zero;
    for (const Slot& entry : sorted) {
      below += entry.second;
      if (below >= rank) return entry.first;
    }
    return sorted.back().first;
  }

 private:
  void Count(long long delay, std::size_t count) {
    if (2 * (used + 1) > slots.size()) Grow();
    Slot& slot = Find(delay, &slots);
    if (slot.first == 0) {
      slot.first = delay;
      ++used;
    }
    slot.second += count;
  }
  static Slot& Find(long long key, std::vector<Slot>* table) {
    const std::size_t mask = table->size() - 1;
    std::size_t at = static_cast<std::size_t>(
                         static_cast<unsigned long long>(key) * 0x9E3779B97F4A7C15ULL >> 20) &
                     mask;
    while ((*table)[at].first != 0 && (*table)[at].first != key) at = (at + 1) & mask;
    return (*table)[at];
  }
  void Grow() {
    std::vector<Slot> larger(slots.empty() ? 16 : 2 * slots.size());
    for (const Slot& slot : slots) {
      if (slot.first != 0) Find(slot.first, &larger) = slot;
    }
    slots.swap(larger);
  }
};

struct RunTally::StreamTally {
  StreamFigures figures;  // its total delay added up in `delay` until the period closes
  WideInteger delay = 0;  // in delay units
  Delays delays;
};

struct RunTally::PeriodTally {
  long long start = 0;
  long long end = 0;  // the next period's start until the stretch's end is known
  std::vector<StreamTally> streams;
  std::size_t lost = 0;
};

// Detections at red of one period whose green has not come yet.
struct RunTally::WaitGroup {
  std::size_t period;
  std::size_t count;
  WideInteger total;  // of their times
  long long earliest;
};

class RunTally::QueueListener : public StopLineQueue::Listener {
 public:
  QueueListener(RunTally* tally, std::size_t stream) : f_tally(tally), f_stream(stream) {}
  void Joined(WideInteger time, std::size_t length) override {
    f_tally->QueueChanged(f_stream, time, length, true);
  }
  void Left(WideInteger time, std::size_t length) override {
    f_tally->QueueChanged(f_stream, time, length, false);
  }
  void Delayed(std::size_t tag, WideInteger delay, bool served) override {
    f_tally->Delayed(f_stream, tag, delay, served);
  }
  void SplitFailure(long long start) override { f_tally->SplitFailure(f_stream, start); }

 private:
  RunTally* f_tally;
  std::size_t f_stream;
};

struct RunTally::StreamState {
  bool green = false;  // shows steady green; every face is steady red before the run
  std::deque<WaitGroup> waits;
  std::unique_ptr<QueueListener> listener;
  std::unique_ptr<StopLineQueue> queue;
  std::size_t queue_length = 0;
  std::size_t queue_period = 0;  // of the latest change of the queue's length
  bool has_green = false;
  long long last_green = 0;  // the latest turn to steady green, and its period
  std::size_t last_green_period = 0;
};

namespace {

// Adds the figures of `from` to `into`: the counts and the times summed, the longest kept
// (the earlier of equal longest queues, `into` being the earlier).
void AddFigures(const StreamFigures& from, StreamFigures* into) {
  into->detections += from.detections;
  into->at_red += from.at_red;
  into->greens += from.greens;
  into->served += from.served;
  into->unserved += from.unserved;
  into->longest_wait = std::max(into->longest_wait, from.longest_wait);
  into->total_wait += from.total_wait;
  for (int colour = 0; colour < 3; ++colour) into->seconds[colour] += from.seconds[colour];
  into->vehicles += from.vehicles;
  into->total_delay += from.total_delay;
  if (from.longest_queue > into->longest_queue ||
      (from.longest_queue == into->longest_queue && from.longest_queue > 0 &&
       from.longest_queue_at < into->longest_queue_at)) {
    into->longest_queue = from.longest_queue;
    into->longest_queue_at = from.longest_queue_at;
  }
  into->split_failures += from.split_failures;
  into->unserved_vehicles += from.unserved_vehicles;
  into->detector_events += from.detector_events;
  into->arrivals_on_green += from.arrivals_on_green;
}

}  // namespace

// One of a controller's phases as its changes come: its green, if one is showing, the
// split it will close, and the time it has been timing since, from its green to the end of
// its red clearance.
struct RunTally::ControllerPhase {
  bool green = false;
  long long green_start = 0;
  bool split_open = false;
  long long split_start = 0;
  bool timing = false;
  long long timing_since = 0;
  bool clearing = false;  // its red clearance, whose end is still to come
};

RunTally::RunTally(const std::vector<std::string>& streams, long long ticks_per_second,
                   long long from, long long length, long long to, bool to_is_end,
                   const std::vector<StreamQueueSettings>* queues, long long boundary)
    : f_stream_count(streams.size()),
      f_ticks_per_second(ticks_per_second),
      f_from(from),
      f_length(length),
      f_to(to),
      f_to_known(to != kRunEnd),
      f_to_is_end(to_is_end || to == kRunEnd),
      f_has_queue(queues != nullptr),
      f_names(streams),
      f_showing(streams.size(), SignalFace::sf_red) {
  if (boundary != kFromStart && length > 0) {
    const long long offset =
        static_cast<long long>((static_cast<WideInteger>(from) - boundary) % length);
    f_offset = offset < 0 ? offset + length : offset;
  }
  for (std::size_t stream = 0; stream < streams.size(); ++stream) {
    f_streams.push_back(std::make_unique<StreamState>());
    if (!queues) continue;
    StreamState& state = *f_streams.back();
    state.listener = std::make_unique<QueueListener>(this, stream);
    state.queue =
        std::make_unique<StopLineQueue>((*queues)[stream], ticks_per_second, state.listener.get());
  }
}

RunTally::~RunTally() = default;

// With aligned bounds, `from` lies f_offset ticks into its period, which the stretch cuts
// short: period k (from 1) ends (k * length - f_offset) ticks after `from`.
std::size_t RunTally::LastPeriod() const {
  if (!f_to_known) return ~std::size_t(0) - 1;
  if (f_length == 0 || f_to <= f_from) return 1;
  return static_cast<std::size_t>((static_cast<WideInteger>(f_to) - f_from - 1 + f_offset) /
                                  f_length) +
         1;
}

std::size_t RunTally::PeriodOfAny(long long time) const {
  if (time < f_from) return 0;
  if (f_to_known && time >= f_to) {
    return time == f_to && f_to_is_end ? LastPeriod() : LastPeriod() + 1;
  }
  if (f_length == 0) return 1;
  return static_cast<std::size_t>((static_cast<WideInteger>(time) - f_from + f_offset) / f_length) +
         1;
}

long long RunTally::PeriodStart(std::size_t period) const {
  if (period == 0) return LLONG_MIN;
  if (period > LastPeriod()) return f_to;
  if (f_length == 0 || period == 1) return f_from;
  const WideInteger start =
      static_cast<WideInteger>(f_from) - f_offset + static_cast<WideInteger>(period - 1) * f_length;
  return start > LLONG_MAX ? LLONG_MAX : static_cast<long long>(start);
}

long long RunTally::PeriodEnd(std::size_t period) const {
  if (period == 0) return f_from;
  if (period > LastPeriod()) return LLONG_MAX;
  if (period == LastPeriod()) return f_to;
  if (f_length == 0) return LLONG_MAX;
  return PeriodStart(period + 1);
}

bool RunTally::Within(long long time) const {
  return time >= f_from && (!f_to_known || time < f_to || (time == f_to && f_to_is_end));
}

RunTally::PeriodTally& RunTally::Period(std::size_t period) {
  // Most calls are for the period of the latest: a deque's elements stay where they are
  // while others are added, so it is kept until one is taken out.
  if (f_latest && f_latest_period == period) return *f_latest;
  while (f_first_open + f_open.size() <= period) {
    const std::size_t index = f_first_open + f_open.size();
    PeriodTally& added = f_open.emplace_back();
    added.start = PeriodStart(index);
    added.end = PeriodEnd(index);
    added.streams.resize(f_stream_count);
  }
  f_latest_period = period;
  f_latest = &f_open[period - f_first_open];
  return *f_latest;
}

RunTally::StreamTally& RunTally::At(std::size_t period, std::size_t stream) {
  return Period(period).streams[stream];
}

void RunTally::AddSignalTime(long long from, long long to) {
  if (to <= from) return;
  for (std::size_t index = PeriodOf(from);; ++index) {
    PeriodTally& period = Period(index);
    const long long until = std::min(to, period.end);
    const long long time = until - std::max(from, period.start);
    for (std::size_t stream = 0; stream < f_stream_count; ++stream) {
      period.streams[stream].figures.seconds[f_showing[stream].GetState()] += time;
    }
    if (until >= to) return;
  }
}

void RunTally::Heading(const RunHeading& heading, std::size_t index) {
  if (f_begun) AddSignalTime(f_now, heading.time);
  f_begun = true;
  f_now = heading.time;
  const std::size_t period = PeriodOf(heading.time);
  for (std::size_t stream = 0; stream < f_stream_count; ++stream) {
    const SignalSetting& setting = heading.settings[stream];
    StreamState& state = *f_streams[stream];
    const bool green = SameSetting(setting, SignalFace::sf_green);
    if (green && !state.green) {
      ++At(period, stream).figures.greens;
      state.has_green = true;
      state.last_green = heading.time;
      state.last_green_period = period;
    }
    if (green) EndWaits(stream, heading.time);
    state.green = green;
    if (state.queue) state.queue->Show(heading.time, setting);
    f_showing[stream] = setting;
  }
  if (f_controller.empty()) {
    CountPhase(heading, index);
  } else {
    CountChanges(heading);
  }
  CloseReady();
}

void RunTally::EndWaits(std::size_t stream, long long green) {
  StreamState& state = *f_streams[stream];
  for (const WaitGroup& group : state.waits) {
    StreamFigures& figures = At(group.period, stream).figures;
    figures.served += group.count;
    figures.total_wait +=
        static_cast<long double>(static_cast<WideInteger>(green) * group.count - group.total);
    figures.longest_wait = std::max(figures.longest_wait, green - group.earliest);
  }
  state.waits.clear();
}

void RunTally::Detection(long long time, const std::size_t* streams, std::size_t count) {
  const std::size_t period = PeriodOf(time);
  if (count == 0) ++Period(period).lost;
  for (std::size_t at = 0; at < count; ++at) {
    const std::size_t stream = streams[at];
    StreamFigures& figures = At(period, stream).figures;
    ++figures.detections;
    if (!SameSetting(f_showing[stream], SignalFace::sf_red)) continue;
    ++figures.at_red;
    std::deque<WaitGroup>& waits = f_streams[stream]->waits;
    if (waits.empty() || waits.back().period != period) waits.push_back({period, 0, 0, time});
    WaitGroup& group = waits.back();
    ++group.count;
    group.total += time;
    group.earliest = std::min(group.earliest, time);
  }
}

void RunTally::Arrival(long long time, const std::size_t* streams, std::size_t count) {
  if (!f_has_queue) return;
  const std::size_t period = PeriodOf(time);
  for (std::size_t at = 0; at < count; ++at) {
    const std::size_t stream = streams[at];
    StreamFigures& figures = At(period, stream).figures;
    ++figures.vehicles;
    ++figures.detector_events;
    if (f_showing[stream].GetState() == SignalSetting::ecGreen) ++figures.arrivals_on_green;
    f_streams[stream]->queue->Arrive(time, period);
  }
}

void RunTally::RollQueue(std::size_t stream, std::size_t period) {
  StreamState& state = *f_streams[stream];
  // A queue carried into a period is that period's from its start.
  while (state.queue_period < period) {
    ++state.queue_period;
    if (state.queue_length == 0) continue;
    StreamFigures& figures = At(state.queue_period, stream).figures;
    if (state.queue_length > figures.longest_queue) {
      figures.longest_queue = state.queue_length;
      figures.longest_queue_at = PeriodStart(state.queue_period);
    }
  }
}

void RunTally::QueueChanged(std::size_t stream, WideInteger time, std::size_t length, bool joined) {
  const long long tick = static_cast<long long>(DivideWide(time, kDelayUnitsPerTick));
  const std::size_t period = PeriodOf(tick);
  // A vehicle that leaves at the very start of a period is gone from its queue. Only a
  // time on a whole tick can be a period's start, and few departures are.
  const bool leaves_at_start = !joined && period > 0 &&
                               static_cast<WideInteger>(tick) * kDelayUnitsPerTick == time &&
                               tick == PeriodStart(period);
  // Most changes come in the period of the one before: then nothing is carried.
  StreamState& state = *f_streams[stream];
  const std::size_t carried_until = leaves_at_start ? period - 1 : period;
  if (state.queue_period < carried_until) RollQueue(stream, carried_until);
  state.queue_length = length;
  if (state.queue_period < period) RollQueue(stream, period);
  if (!joined) return;
  StreamFigures& figures = At(period, stream).figures;
  if (length > figures.longest_queue) {
    figures.longest_queue = length;
    figures.longest_queue_at = tick;
  }
}

void RunTally::Delayed(std::size_t stream, std::size_t period, WideInteger delay, bool served) {
  StreamTally& tally = At(period, stream);
  tally.delay += delay;
  tally.delays.Add(delay);
  if (!served) ++tally.figures.unserved_vehicles;
}

void RunTally::SplitFailure(std::size_t stream, long long start) {
  const StreamState& state = *f_streams[stream];
  // A go that held no turn to steady green, only flashing signals, is no green.
  if (!state.has_green || state.last_green < start) return;
  ++At(state.last_green_period, stream).figures.split_failures;
}

namespace {

void CountGreen(long long green, PhaseFigures* phase) {
  phase->shortest_green = phase->greens == 0 ? green : std::min(phase->shortest_green, green);
  phase->longest_green = std::max(phase->longest_green, green);
  ++phase->greens;
  phase->total_green += green;
}

}  // namespace

// Each phase change starts two headings: the change, whose interval is the amber that
// ends the phase before, and the start of the phase's green. A phase's runs count by their
// changes within the stretch, its seconds by its time within it, its greens by their
// starts within it; a green's split is known when the next green starts, which ends the
// amber that ends it.
void RunTally::CountPhase(const RunHeading& heading, std::size_t index) {
  const long long time = heading.time;
  if (index % 2 == 1) {
    if (f_split_open) {
      PhaseFigures& phase = f_phases[f_split_phase];
      ++phase.splits;
      phase.total_split += f_split_green + (time - f_split_amber);
      f_split_open = false;
    }
    f_green_seen = true;
    f_green_start = time;
    return;
  }
  EndCycle(time, false);
  f_cycle_open = true;
  f_cycle_name = heading.phase;
  f_cycle_start = time;
  f_green_seen = false;
  CountCycleStart(heading.phase, time, index == 0);
}

// A start of `phase` at `time`: the run's first start names the phase whose starts make
// the cycle, and a cycle counts when the start that begins it lies within the stretch.
void RunTally::CountCycleStart(const std::string& phase, long long time, bool first_of_run) {
  if (first_of_run) f_cycle.phase = phase;
  if (phase != f_cycle.phase) return;
  if (f_has_first_start && f_previous_first_within) {
    const long long cycle = time - f_first_start;
    f_cycle.shortest = f_cycle.cycles == 0 ? cycle : std::min(f_cycle.shortest, cycle);
    f_cycle.longest = std::max(f_cycle.longest, cycle);
    ++f_cycle.cycles;
    f_cycle.total += cycle;
  }
  f_has_first_start = true;
  f_first_start = time;
  f_previous_first_within = Within(time);
}

// The latest phase change lasts until `next`, the next change or, when `last`, the run's
// end.
void RunTally::EndCycle(long long next, bool last) {
  if (!f_cycle_open) return;
  f_cycle_open = false;
  const long long to = !f_to_known ? next : std::min(next, f_to);
  const long long time_within = to - std::max(f_cycle_start, f_from);
  const bool changes_within = Within(f_cycle_start);
  if (time_within <= 0 && !changes_within) return;
  const auto known = f_phase_index.emplace(f_cycle_name, f_phases.size());
  if (known.second) f_phases.push_back(PhaseFigures{f_cycle_name});
  const std::size_t phase = known.first->second;
  f_phases[phase].seconds += std::max(time_within, 0LL);
  if (changes_within) ++f_phases[phase].runs;
  const long long green = next - f_green_start;
  // A green the run's end cuts to nothing has no length that the output shows.
  if (!f_green_seen || !Within(f_green_start) || (last && green == 0)) return;
  CountGreen(green, &f_phases[phase]);
  if (last) return;
  f_split_open = true;
  f_split_phase = phase;
  f_split_green = green;
  f_split_amber = next;
}

void RunTally::ControllerPhases(const std::vector<std::string>& phases) {
  f_controller.assign(phases.size(), ControllerPhase());
  for (const std::string& name : phases) {
    f_phase_index.emplace(name, f_phases.size());
    f_phases.push_back(PhaseFigures{name});
  }
}

// A controller's phase runs from its begin green: it counts by the greens that begin within
// the stretch, its green lasts until its yellow begins, and its split, as junctra's is, is
// its green with the yellow that ends it, until the yellow ends (or its red clearance
// begins); a split whose yellow never ends before the next green is not counted. Its time
// within the stretch is that of its greens, its yellows and those of its red clearances
// whose end the log tells (some controllers log none). A phase already timing at the run's
// first heading (its begin green lies before the log) counts from there.
void RunTally::CountChanges(const RunHeading& heading) {
  const long long time = heading.time;
  for (const PhaseChange& change : heading.changes) {
    ControllerPhase& state = f_controller[change.phase];
    PhaseFigures& figures = f_phases[change.phase];
    switch (change.kind) {
      case PhaseChange::kBeginGreen:
        StartTiming(&state, time);
        state.green = true;
        state.green_start = time;
        state.split_open = Within(time);
        state.split_start = time;
        if (Within(time)) ++figures.runs;
        CountCycleStart(figures.name, time, !f_has_first_start && f_cycle.phase.empty());
        break;
      case PhaseChange::kBeginYellow:
        StartTiming(&state, time);
        if (state.green && Within(state.green_start))
          CountGreen(time - state.green_start, &figures);
        state.green = false;
        break;
      case PhaseChange::kBeginRedClearance:
        if (state.split_open && !state.green) {
          ++figures.splits;
          figures.total_split += time - state.split_start;
        }
        state.split_open = false;
        state.green = false;
        EndTiming(change.phase, time);
        state.timing = true;  // the red clearance, counted if its end comes
        state.timing_since = time;
        state.clearing = true;
        break;
      case PhaseChange::kEndRedClearance:
        state.green = false;
        state.split_open = false;
        EndTiming(change.phase, time);
        break;
    }
  }
}

// A green or a yellow goes on timing from the green or yellow before it; a red clearance
// it cuts short told no end, and counts for nothing.
void RunTally::StartTiming(ControllerPhase* state, long long time) {
  if (state->timing && !state->clearing) return;
  state->timing = true;
  state->timing_since = time;
  state->clearing = false;
}

void RunTally::EndTiming(std::size_t phase, long long time) {
  ControllerPhase& state = f_controller[phase];
  if (!state.timing) return;
  state.timing = false;
  state.clearing = false;
  const long long from = std::max(state.timing_since, f_from);
  const long long to = f_to_known ? std::min(time, f_to) : time;
  if (to > from) f_phases[phase].seconds += to - from;
}

void RunTally::FinishControllerPhases(long long end) {
  for (std::size_t phase = 0; phase < f_controller.size(); ++phase) {
    ControllerPhase& state = f_controller[phase];
    // A green the run's end cuts to nothing has no length.
    if (state.green && Within(state.green_start) && end > state.green_start) {
      CountGreen(end - state.green_start, &f_phases[phase]);
    }
    state.green = false;
    // A red clearance that the run's end cuts counts up to there.
    EndTiming(phase, end);
  }
}

void RunTally::MergeLastInto(std::size_t period) {
  const std::size_t last = period + 1;
  PeriodTally& into = f_open[period - f_first_open];
  PeriodTally& from = f_open[last - f_first_open];
  for (std::size_t stream = 0; stream < f_stream_count; ++stream) {
    StreamState& state = *f_streams[stream];
    if (state.queue) state.queue->Retag(last, period);
    for (WaitGroup& group : state.waits) {
      if (group.period == last) group.period = period;
    }
    if (state.last_green_period == last) state.last_green_period = period;
    if (state.queue_period == last) state.queue_period = period;
    AddFigures(from.streams[stream].figures, &into.streams[stream].figures);
    into.streams[stream].delay += from.streams[stream].delay;
    into.streams[stream].delays.Merge(from.streams[stream].delays);
  }
  into.lost += from.lost;
  f_open.pop_back();
  f_latest = nullptr;
}

void RunTally::Finish(long long end) {
  AddSignalTime(f_now, end);
  if (!f_to_known) {
    f_to = end;
    f_to_known = true;
    // What lies exactly at the run's end, on a period's boundary, belongs to the last one.
    if (f_first_open + f_open.size() > LastPeriod() + 1) MergeLastInto(LastPeriod());
  }
  Period(LastPeriod()).end = f_to;
  for (std::size_t stream = 0; stream < f_stream_count; ++stream) {
    StreamState& state = *f_streams[stream];
    if (state.queue) state.queue->Finish(end);
    for (const WaitGroup& group : state.waits) {
      At(group.period, stream).figures.unserved += group.count;
    }
    state.waits.clear();
  }
  if (f_controller.empty()) {
    EndCycle(end, true);
  } else {
    FinishControllerPhases(end);
  }
  f_finished = true;
  CloseReady();
}

bool RunTally::CanClose(const PeriodTally& period, std::size_t index) const {
  if (f_finished) return true;
  // A moment at the period's end may still bring arrivals and detections of the next.
  if (f_length == 0 || period.end >= f_now) return false;
  for (const std::unique_ptr<StreamState>& state : f_streams) {
    if (!state->waits.empty() && state->waits.front().period <= index) return false;
    if (!state->queue) continue;
    std::size_t oldest = 0;
    if (state->queue->Oldest(&oldest) && oldest <= index) return false;
    if (state->queue->SettledUntil() < period.end) return false;
  }
  return true;
}

void RunTally::CloseReady() {
  while (!f_open.empty() && CanClose(f_open.front(), f_first_open)) {
    PeriodTally& period = f_open.front();
    if (f_has_queue) {
      for (std::size_t stream = 0; stream < f_stream_count; ++stream) {
        RollQueue(stream, f_first_open);
      }
    }
    if (Handed(f_first_open)) {
      PeriodFigures& figures = f_ready.emplace_back();
      figures.ticks_per_second = f_ticks_per_second;
      figures.start = period.start;
      figures.end = period.end;
      figures.lost_detections = period.lost;
      StreamFigures& all = figures.all;
      all.name = "all";
      all.has_queue = f_has_queue;
      Delays delays;
      WideInteger delay = 0;
      for (std::size_t stream = 0; stream < f_stream_count; ++stream) {
        StreamTally& tally = period.streams[stream];
        StreamFigures& kept = figures.streams.emplace_back(std::move(tally.figures));
        kept.name = f_names[stream];
        kept.has_queue = f_has_queue;
        kept.total_delay = Ticks(tally.delay);
        kept.delay_p95 = tally.delays.Percentile95();
        AddFigures(kept, &all);
        delay += tally.delay;
        delays.Merge(tally.delays);
      }
      // Rounded once from the exact sum; a stream's signal times and greens are its own.
      all.total_delay = Ticks(delay);
      all.delay_p95 = delays.Percentile95();
      all.greens = 0;
      for (long long& colour : all.seconds) colour = 0;
    }
    f_open.pop_front();
    f_latest = nullptr;
    ++f_first_open;
  }
}

bool RunTally::NextPeriod(PeriodFigures* figures) {
  if (f_ready.empty()) return false;
  *figures = std::move(f_ready.front());
  f_ready.pop_front();
  return true;
}

}  // namespace junctra::tools
