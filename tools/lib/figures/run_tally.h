#ifndef JUNCTRA_TOOLS_LIB_FIGURES_RUN_TALLY_H
#define JUNCTRA_TOOLS_LIB_FIGURES_RUN_TALLY_H

#include <climits>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/lib/figures/queue_settings.h"
#include "tools/lib/figures/run_figures.h"
#include "tools/lib/figures/stop_line_queue.h"

namespace junctra::tools {

// The one computation of a run's figures: it is told the run as it goes, heading by
// heading, with each detection and each vehicle's arrival, and works out the figures of
// the run and of its periods from them, holding the queues, the waits not yet ended and
// the figures of the periods still open, never the run itself.
//
// The order of telling: headings in the run's order; a detection after the heading it
// came under and before the next one; an arrival after every heading up to its time and
// before any later one (an arrival at the time of a signal change comes after the
// change); then Finish. A period is handed out once everything in it has ended: its time
// is past, and its waits and its vehicles' delays are known.
class RunTally {
 public:
  // The figures of the stretch of a run of `streams` from `from` (which the run's first
  // heading may precede) up to `to`, cut into periods of `length` ticks, or none (one
  // period for the whole stretch) when `length` is 0. A `to` of kRunEnd is the run's end,
  // as Finish tells it; otherwise a moment at `to` belongs to the stretch only when
  // `to_is_end`. With `queues`, one per stream, its arrivals are told and the queue figures
  // worked out. What comes before or after the stretch is told all the same, for the
  // waits and the queues it leads to. With a `boundary` other than kFromStart, the periods'
  // bounds fall on it and every `length` ticks before and after it (the quarter hours of a
  // clock, say), the first and the last period cut short by the stretch.
  RunTally(const std::vector<std::string>& streams, long long ticks_per_second, long long from,
           long long length, long long to, bool to_is_end,
           const std::vector<StreamQueueSettings>* queues, long long boundary = kFromStart);
  ~RunTally();
  RunTally(const RunTally&) = delete;
  RunTally& operator=(const RunTally&) = delete;

  static constexpr long long kRunEnd = LLONG_MAX;
  static constexpr long long kFromStart = LLONG_MIN;

  // Makes the run a controller's, whose `phases` overlap: they are counted from the
  // changes its headings mark rather than from pairs of headings, and the phase table
  // lists them all, in this order. Call before the first heading.
  void ControllerPhases(const std::vector<std::string>& phases);

  // The `index`-th heading, counted from 0.
  void Heading(const RunHeading& heading, std::size_t index);
  // A detection from `time` on (its wait's start), under a name that `count` streams bear,
  // at the positions `streams`; none for a name no stream has.
  void Detection(long long time, const std::size_t* streams, std::size_t count);
  // A vehicle arriving at `time` at the stop lines of the `count` streams at `streams`.
  void Arrival(long long time, const std::size_t* streams, std::size_t count);
  // The run ends at `end`, not before the last heading nor before the stretch's `to`.
  void Finish(long long end);

  // The next period whose figures are all known; false when none is yet, or no more.
  bool NextPeriod(PeriodFigures* figures);
  // Whether every period has been handed out: the rest of the run changes none.
  bool Done() const { return f_finished && f_ready.empty(); }
  // The phases as they ran in the stretch, by name in the order they first ran there, and
  // its cycles: once Finish has been called.
  const std::vector<PhaseFigures>& Phases() const { return f_phases; }
  const CycleFigures& Cycle() const { return f_cycle; }

 private:
  class QueueListener;
  struct Delays;
  struct StreamTally;
  struct PeriodTally;
  struct WaitGroup;
  struct StreamState;
  struct ControllerPhase;

  // The periods are numbered from 1; 0 gathers what comes before the stretch, and the one
  // after the last what comes after it: neither is handed out.
  std::size_t PeriodOf(long long time) const {
    // Most times fall in the one period of a stretch without periods.
    if (f_length == 0 && time >= f_from && (!f_to_known || time < f_to)) return 1;
    return PeriodOfAny(time);
  }
  std::size_t PeriodOfAny(long long time) const;
  std::size_t LastPeriod() const;  // once the stretch's end is known
  bool Handed(std::size_t period) const { return period >= 1 && period <= LastPeriod(); }
  long long PeriodStart(std::size_t period) const;
  long long PeriodEnd(std::size_t period) const;
  bool Within(long long time) const;
  PeriodTally& Period(std::size_t period);
  StreamTally& At(std::size_t period, std::size_t stream);
  void AddSignalTime(long long from, long long to);
  void CountPhase(const RunHeading& heading, std::size_t index);
  void EndCycle(long long time, bool last);
  void CountCycleStart(const std::string& phase, long long time, bool first_of_run);
  void CountChanges(const RunHeading& heading);
  void StartTiming(ControllerPhase* state, long long time);
  void EndTiming(std::size_t phase, long long time);
  void FinishControllerPhases(long long end);
  void EndWaits(std::size_t stream, long long green);
  void QueueChanged(std::size_t stream, WideInteger time, std::size_t length, bool joined);
  void Delayed(std::size_t stream, std::size_t period, WideInteger delay, bool served);
  void SplitFailure(std::size_t stream, long long start);
  void RollQueue(std::size_t stream, std::size_t period);
  void MergeLastInto(std::size_t period);
  bool CanClose(const PeriodTally& period, std::size_t index) const;
  void CloseReady();

  std::size_t f_stream_count;
  long long f_ticks_per_second;
  long long f_from;
  long long f_length;
  long long f_offset = 0;  // of `from` within its period, when the bounds are aligned
  long long f_to;
  bool f_to_known;  // false until Finish when the stretch ends with the run
  bool f_to_is_end;
  bool f_has_queue;
  std::vector<std::string> f_names;
  std::vector<std::unique_ptr<StreamState>> f_streams;
  std::vector<SignalSetting> f_showing;  // the signals of the latest heading
  long long f_now = 0;                   // the latest heading's time
  bool f_begun = false;
  bool f_finished = false;

  std::deque<PeriodTally> f_open;  // the periods not closed, from f_first_open on
  std::size_t f_first_open = 0;
  PeriodTally* f_latest = nullptr;  // the open period asked for last, while it is open
  std::size_t f_latest_period = 0;
  std::deque<PeriodFigures> f_ready;

  std::vector<PhaseFigures> f_phases;
  std::unordered_map<std::string, std::size_t> f_phase_index;
  bool f_cycle_open = false;  // a phase change has been told and its end not yet
  std::string f_cycle_name;   // its phase
  long long f_cycle_start = 0;
  bool f_green_seen = false;  // its green has started
  long long f_green_start = 0;
  bool f_split_open = false;  // the latest green waits for the next one to start
  std::size_t f_split_phase = 0;
  long long f_split_green = 0;  // its length
  long long f_split_amber = 0;  // when the amber that ends it began
  bool f_previous_first_within = false;
  bool f_has_first_start = false;
  long long f_first_start = 0;
  CycleFigures f_cycle;
  std::vector<ControllerPhase> f_controller;  // a controller's phases, by RunLog::phases
};

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_FIGURES_RUN_TALLY_H
