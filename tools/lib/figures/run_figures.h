#ifndef JUNCTRA_TOOLS_LIB_FIGURES_RUN_FIGURES_H
#define JUNCTRA_TOOLS_LIB_FIGURES_RUN_FIGURES_H

#include <climits>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "tools/lib/figures/queue_settings.h"
#include "tools/lib/figures/stop_line_queue.h"
#include "tools/lib/input/run_reader.h"
#include "tools/lib/input/scenario_reader.h"
#include "tools/lib/text/decimal.h"

namespace junctra::tools {

struct Plan;

// Times in the figures below are in ticks of the run's clock, 1 / ticks_per_second of a
// second each (RunFigures, PeriodFigures): junctra's own runs tick in whole seconds, a
// controller's log in tenths or finer.

// What one stream went through during a run.
//
// The wait for a green runs from a detection that found the stream at steady red to the
// next heading that shows it steady green; a detection whose green never came before the
// end is unserved.
//
// The queue at the stop line is known only where the vehicles' arrivals are (a scenario
// given, or a controller's log): each arrival is one vehicle, which leaves in arrival order
// while the stream may go (StopLineQueue); its delay is its departure less its arrival.
// `has_queue` tells whether the queue figures below were worked out. A vehicle counts in
// the period of its arrival, with its delay however long it lasts; one still queued at the
// run's end counts with its delay up to the end.
//
// The figures of all streams together (RunFigures::all, PeriodFigures::all) are named
// "all": their counts, waits and delays are the sums over the streams, their longest wait
// and longest queue the longest of any stream (the earliest of equal ones), and their 95th
// percentile is over every vehicle of every stream. A stream's signal times and greens are
// its own, and stay 0 there. A detection or a vehicle under a name that several streams
// share counts for each of them.
struct StreamFigures {
  std::string name;
  std::size_t detections = 0;  // every detection under the stream's name
  std::size_t at_red = 0;      // those that found it at steady red
  std::size_t greens = 0;      // times its signal turned steady green
  std::size_t served = 0;      // detections at red whose green came
  std::size_t unserved = 0;
  long long longest_wait = 0;
  // Waits of up to the latest time each can add up beyond any 64-bit integer; a long
  // double holds their sum without overflow, exactly as far as its mantissa reaches
  // (2^64 in the x86 extended format).
  long double total_wait = 0;
  // Time showing each colour, flashing or steady, indexed by SignalSetting::eFaceState.
  long long seconds[3] = {0, 0, 0};

  bool has_queue = false;
  std::size_t vehicles = 0;  // arrivals
  // Of every vehicle, 0 for one that never stopped, in ticks. Vehicles leave a saturation
  // headway apart, not on whole ticks: the delays are added up to the millisecond and the
  // sum is rounded to the tick (halves away from zero) once, at the end.
  WideInteger total_delay = 0;
  // The 95th percentile of the vehicles' delays by nearest rank: the least delay that at
  // least 95 % of the vehicles do not exceed (0 without vehicles), in ticks, rounded as
  // the total is; a delay beyond the range of a long long counts as its largest value.
  long long delay_p95 = 0;
  std::size_t longest_queue = 0;   // vehicles queued at once
  long long longest_queue_at = 0;  // when the longest queue was first reached (ticks)
  // Greens that ended with vehicles still queued, counted in the period of the green's
  // start; a green still showing at the run's end is none.
  std::size_t split_failures = 0;
  std::size_t unserved_vehicles = 0;  // still queued when the run ended
  // Arrivals on green: detector-on events while the stream shows green, steady or
  // flashing, of all of them; an event at the time of a signal change counts after the
  // change. In junctra's runs each scenario record is one detector-on event and one
  // vehicle, so `detector_events` equals `vehicles`.
  std::size_t detector_events = 0;
  std::size_t arrivals_on_green = 0;
};

// A figure as the exact quotient of two integers, for FormatQuotient: 0 / 1 when there is
// nothing to divide.
struct Quotient {
  WideInteger numerator = 0;
  unsigned long long denominator = 1;
  double Value() const { return static_cast<double>(numerator) / static_cast<double>(denominator); }
};

// Seconds of delay per vehicle: the total delay over the vehicles, those that never
// stopped included as 0. The run's clock ticks `ticks_per_second` times a second.
Quotient DelayPerVehicle(const StreamFigures& stream, long long ticks_per_second);
// The total delay in vehicle-hours.
Quotient TotalDelayHours(const StreamFigures& stream, long long ticks_per_second);
// The 95th percentile delay in seconds.
Quotient DelayPercentileSeconds(const StreamFigures& stream, long long ticks_per_second);
// Arrivals on green as a share from 0 to 1.
Quotient ArrivalsOnGreenShare(const StreamFigures& stream);
// Split failures as a share of the greens.
Quotient SplitFailureShare(const StreamFigures& stream);
// The level of service of the delay per vehicle, with the Highway Capacity Manual's
// thresholds for signalised intersections: 'A' up to 10 s, 'B' up to 20, 'C' up to 35,
// 'D' up to 55, 'E' up to 80, 'F' beyond; 0 without vehicles or a queue.
char LevelOfService(const StreamFigures& stream, long long ticks_per_second);
// The same level of a delay per vehicle of `seconds`, such as a mean over replications.
char LevelOfServiceOfDelay(double seconds);

struct PhaseFigures {
  std::string name;
  std::size_t runs = 0;
  long long seconds = 0;  // from each of its phase changes to the next one, or to the end
  // Its green intervals: from each start of its green to the next heading (or the run's
  // end), and its split, the green with the amber that ends it, from the start of its
  // green to the start of the next phase's green.
  std::size_t greens = 0;
  long long shortest_green = 0;
  long long longest_green = 0;
  WideInteger total_green = 0;
  WideInteger total_split = 0;
  // The greens whose ending amber the run shows in full, which alone have a split.
  std::size_t splits = 0;
};

// The stream figures of one period of the run, from `start` up to `end`: the time within
// it, the turns to green in it, and the detections and arrivals whose time lies in it,
// with their waits and delays however long they last.
struct PeriodFigures {
  long long ticks_per_second = 1;
  long long start = 0;
  long long end = 0;
  std::vector<StreamFigures> streams;  // in stream order
  StreamFigures all;                   // all streams together
  std::size_t lost_detections = 0;     // under a name no stream has
};

// The cycle of a run: the time between successive starts of the first phase that ran.
struct CycleFigures {
  std::string phase;  // the first phase that ran, whose starts begin the cycles
  std::size_t cycles = 0;
  long long shortest = 0;
  long long longest = 0;
  WideInteger total = 0;
};

struct RunFigures {
  long long ticks_per_second = 1;
  long long start = 0;  // the stretch the figures cover
  long long end = 0;
  long long run_start = 0;  // the whole run, its first heading to its end
  long long run_end = 0;
  std::vector<StreamFigures> streams;  // in stream order
  StreamFigures all;                   // all streams together
  std::vector<PhaseFigures> phases;    // by name, in the order they first ran (see below)
  std::size_t lost_detections = 0;     // under a name no stream has
  CycleFigures cycle;
};

// The most periods a run is cut into: the tables of more would be read by no one.
constexpr std::size_t kMostPeriods = 1000000;

class RunTally;
class LogWalk;

// The figures of the run from its first heading to `end`, which must not lie before the
// last heading. With the run's `plan`, the phase table also lists, after the phases that
// ran, every phase of the plan that never did, with no runs and no seconds. When the log's
// detections carry their arrivals (TimeDetections), the queue figures are worked out with
// `queues`, one per stream of the log, or the default settings when it is null.
RunFigures ComputeFigures(const RunLog& log, long long end, const Plan* plan = nullptr,
                          const std::vector<StreamQueueSettings>* queues = nullptr);

// The figures of the stretch of that run from `from` up to `to`, which must lie within it
// (from its first heading to `end`, `from` before `to`): counted as a period's are, the
// phases by their changes within it and the time they ran in it, the greens and cycles
// by their starts within it, however long they last. `start` and `end` of the figures are
// the stretch's. The queues run through the whole run; the vehicles that arrive in the
// stretch count, with their delays however long they last.
RunFigures ComputeFigures(const RunLog& log, long long end, long long from, long long to,
                          const Plan* plan = nullptr,
                          const std::vector<StreamQueueSettings>* queues = nullptr);

// The run from its first heading to `end` cut into periods of `length` ticks, the last
// one shorter when the run is, handed out one at a time in order of time. A moment at a
// period's end belongs to the next period, except at the run's end. `length` must be at
// least 1 (CheckPeriods). The cutter works the figures out as ComputeFigures does, reading
// the log only as far as the next period needs, and holds only the periods whose waits or
// vehicles are still to end. The log (and `queues`, when given) must outlive the cutter
// and stay unchanged while it cuts.
//
// With `from` and `to`, only the stretch of the run between them is cut, from `from`, the
// last period ending at `to`; both must lie within the run, `from` before `to`. With a
// `boundary`, the periods' bounds fall on that tick and every `length` ticks before and
// after it, as the quarter hours of a clock do, the first period starting at `from` and the
// last ending at `to`, either cut short.
constexpr long long kPeriodsFromStart = LLONG_MIN;  // no boundary: periods from `from`

class PeriodCutter {
 public:
  PeriodCutter(const RunLog& log, long long end, long long length,
               const std::vector<StreamQueueSettings>* queues = nullptr);
  PeriodCutter(const RunLog& log, long long end, long long length, long long from, long long to,
               const std::vector<StreamQueueSettings>* queues = nullptr,
               long long boundary = kPeriodsFromStart);
  ~PeriodCutter();
  PeriodCutter(const PeriodCutter&) = delete;
  PeriodCutter& operator=(const PeriodCutter&) = delete;

  std::size_t Count() const { return f_count; }
  // The figures of the next period; false, leaving *figures alone, after the last.
  bool Next(PeriodFigures* figures);

 private:
  std::size_t f_count;
  std::size_t f_handed = 0;
  std::vector<StreamQueueSettings> f_queues;
  std::unique_ptr<RunTally> f_tally;
  std::unique_ptr<LogWalk> f_walk;
};

// True when periods of `length` ticks suit the run from its first heading to `end`: at
// least 1 tick, and at most kMostPeriods of them. Else false with *error.
bool CheckPeriods(const RunLog& log, long long end, long long length, std::string* error);
// The same for the stretch of the run from `from` to `to`, as PeriodCutter takes it, on a
// clock of `ticks_per_second`, with the periods' bounds on `boundary` when one is given.
bool CheckPeriods(long long from, long long to, long long length, std::string* error,
                  long long ticks_per_second = 1, long long boundary = kPeriodsFromStart);
// How many periods PeriodCutter cuts the stretch into (1 for an empty one).
std::size_t PeriodCount(long long from, long long to, long long length,
                        long long boundary = kPeriodsFromStart);

// The end of the run when the configuration is known: the last heading starts the green
// interval of the last phase, which lasts that phase's minimum green time. The phase is
// the one of that name whose settings the heading shows. False with *error when the
// configuration does not describe this run.
bool EndFromPlan(const RunLog& log, const Plan& plan, long long* end, std::string* error);

// Gives each detection the time its scenario record was due: junctra replays records in
// order of time, so the k-th detection is the k-th earliest record. Its `due` is that
// time, its arrival at the stop line; its `time`, from which its wait counts, is never
// before its line's time stamp (an overdue record waits from the interval in which it was
// replayed). False with *error when the scenario cannot be this run's: more detections
// than records, names that differ at a time, or a record due after the interval that
// replayed it ended (`end` closes the last one). Such an *error starts with the scenario
// line of the record, or of the first record due at that time, and names the output line
// of the detection as a line of standard input.
bool TimeDetections(const ScenarioRecords& scenario, long long end, RunLog* log,
                    std::string* error);

// The figures of a run of `plan` on `scenario` from junctra's standard output, read from
// `output` as it comes: the output read, its end found from the plan, its detections
// timed from the scenario, as junctra-report does with --config and --scenario, with the
// queue `settings`. Only the queues, the figures and the waits not yet ended are held,
// never the whole output. False with *error when the output is not junctra's, or the plan,
// the scenario or the settings cannot be this run's.
bool FiguresOfRun(std::istream& output, const Plan& plan, const ScenarioRecords& scenario,
                  const QueueSettings& settings, RunFigures* figures, std::string* error);
// The same with the default queue settings.
bool FiguresOfRun(std::istream& output, const Plan& plan, const ScenarioRecords& scenario,
                  RunFigures* figures, std::string* error);
// The same from an output held in memory.
bool FiguresOfRun(const std::string& output, const Plan& plan, const ScenarioRecords& scenario,
                  RunFigures* figures, std::string* error);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_FIGURES_RUN_FIGURES_H
