#include "tools/lib/figures/stop_line_queue.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "code/siglist.h"
#include "tools/lib/input/run_reader.h"

namespace junctra::tools {

namespace {

enum class Signal { kGo, kAmber, kStop };

Signal Classify(const SignalSetting& setting) {
  if (setting.IsFlashing() || SameSetting(setting, SignalFace::sf_green)) return Signal::kGo;
  return SameSetting(setting, SignalFace::sf_amber) ? Signal::kAmber : Signal::kStop;
}

WideInteger Units(long long ticks) { return static_cast<WideInteger>(ticks) * kDelayUnitsPerTick; }

WideInteger SecondsToUnits(double seconds, long long ticks_per_second) {
  return static_cast<WideInteger>(
      std::llround(seconds * static_cast<double>(ticks_per_second) * kDelayUnitsPerTick));
}

}  // namespace

StopLineQueue::StopLineQueue(const StreamQueueSettings& settings, long long ticks_per_second,
                             Listener* listener)
    : f_headway_denominator(settings.saturation_flow * settings.lanes),
      f_headway_whole(static_cast<WideInteger>(3600) * ticks_per_second * kDelayUnitsPerTick /
                      f_headway_denominator),
      f_headway_part(static_cast<long long>(static_cast<WideInteger>(3600) * ticks_per_second *
                                            kDelayUnitsPerTick % f_headway_denominator)),
      f_start_up(SecondsToUnits(settings.start_up_lost_time, ticks_per_second)),
      f_clearance(SecondsToUnits(settings.clearance_lost_time, ticks_per_second)),
      f_listener(listener) {}

void StopLineQueue::Show(long long time, const SignalSetting& setting) {
  const Signal signal = Classify(setting);
  if (!f_going) {
    // An amber after a red or an amber holds the vehicles as the red does.
    if (signal != Signal::kGo) return;
    f_going = true;
    f_go_start = time;
    f_amber_since = -1;
    return;
  }
  if (signal == Signal::kGo) {
    f_amber_since = -1;  // the amber gave way to a go: it served to its end
  } else if (signal == Signal::kAmber) {
    if (f_amber_since < 0) f_amber_since = Units(time);
  } else {
    const WideInteger end = Units(time);
    EndGo(f_amber_since < 0 ? end : std::max(f_amber_since, end - f_clearance), true);
  }
}

void StopLineQueue::Arrive(long long time, std::size_t tag) {
  f_waiting.push_back({Units(time), tag});
  if (f_going) return;  // told when the go ends
  // At a stop nothing leaves: the vehicle joins the queue.
  ++f_told;
  f_listener->Joined(Units(time), ++f_length);
}

void StopLineQueue::Finish(long long end) {
  if (f_going) {
    // A go under way at the run's end did not end, and is no split failure.
    const WideInteger last = Units(end);
    EndGo(f_amber_since < 0 ? last : std::max(f_amber_since, last - f_clearance), false);
  }
  for (const Vehicle& vehicle : f_waiting) {
    f_listener->Delayed(vehicle.tag, Units(end) - vehicle.arrival, false);
  }
  f_waiting.clear();
  f_told = 0;
}

bool StopLineQueue::Oldest(std::size_t* tag) const {
  if (f_waiting.empty()) return false;
  *tag = f_waiting.front().tag;
  return true;
}

long long StopLineQueue::SettledUntil() const { return f_going ? f_go_start : LLONG_MAX; }

void StopLineQueue::Retag(std::size_t from, std::size_t to) {
  for (Vehicle& vehicle : f_waiting) {
    if (vehicle.tag == from) vehicle.tag = to;
  }
}

WideInteger StopLineQueue::Departure(WideInteger ready, Run* run) const {
  if (f_has_run) {
    // k + 1 headways from k, whole units and parts apart, so that each departure is the
    // run's first plus its exact multiple of a headway rounded down, with no division.
    // Both parts are below the denominator, so their sum fits an unsigned 64 bits.
    const unsigned long long part = static_cast<unsigned long long>(f_run.remainder) +
                                    static_cast<unsigned long long>(f_headway_part);
    const bool carry = part >= static_cast<unsigned long long>(f_headway_denominator);
    const WideInteger step = f_run.step + f_headway_whole + (carry ? 1 : 0);
    const WideInteger next = f_run.base + step;
    if (ready < next) {
      run->base = f_run.base;
      run->count = f_run.count + 1;
      run->step = step;
      run->remainder = static_cast<long long>(
          carry ? part - static_cast<unsigned long long>(f_headway_denominator) : part);
      return next;
    }
  }
  *run = Run{ready, 0, 0, 0};
  return ready;
}

void StopLineQueue::EndGo(WideInteger serve_until, bool split_failure_counts) {
  const WideInteger go_start = Units(f_go_start);
  while (!f_waiting.empty()) {
    const Vehicle& vehicle = f_waiting.front();
    // Those queued when the go began leave after the start-up lost time.
    const WideInteger ready = vehicle.arrival < go_start ? go_start + f_start_up : vehicle.arrival;
    Run run;
    const WideInteger departure = Departure(ready, &run);
    if (departure >= serve_until) break;
    f_has_run = true;
    f_run = run;
    if (f_told > 0) {
      --f_told;
      f_departures.push_back(departure);
    } else if (departure > vehicle.arrival) {
      TellDepartures(vehicle.arrival);
      f_listener->Joined(vehicle.arrival, ++f_length);
      f_departures.push_back(departure);
    }
    f_listener->Delayed(vehicle.tag, departure - vehicle.arrival, true);
    f_waiting.pop_front();
  }
  // The vehicles that came in the go and could not leave joined the queue as they came.
  for (std::size_t index = f_told; index < f_waiting.size(); ++index) {
    TellDepartures(f_waiting[index].arrival);
    f_listener->Joined(f_waiting[index].arrival, ++f_length);
  }
  f_told = f_waiting.size();
  TellAllDepartures();
  if (split_failure_counts && !f_waiting.empty() && f_waiting.front().arrival < serve_until) {
    f_listener->SplitFailure(f_go_start);
  }
  f_going = false;
  f_amber_since = -1;
}

void StopLineQueue::TellDepartures(WideInteger time) {
  while (!f_departures.empty() && f_departures.front() <= time) {
    f_listener->Left(f_departures.front(), --f_length);
    f_departures.pop_front();
  }
}

void StopLineQueue::TellAllDepartures() {
  while (!f_departures.empty()) {
    f_listener->Left(f_departures.front(), --f_length);
    f_departures.pop_front();
  }
}

}  // namespace junctra::tools
