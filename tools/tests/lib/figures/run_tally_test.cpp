// The figures of runs and their periods as the tally works them out, on small runs whose
// numbers are worked out in the comments, and on generated runs against a computation of
// the test's own.
#include "tools/lib/figures/run_tally.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "code/siglist.h"
#include "tools/lib/figures/run_figures.h"
#include "tools/lib/input/scenario_reader.h"
#include "tools/tests/support/periods.h"
#include "tools/tests/support/read_run.h"

namespace junctra::tools {
namespace {

// junctra's output `run` with its detections timed from `scenario`.
RunLog TimedRun(const std::string& run, const std::string& scenario) {
  RunLog log = ReadRun(run);
  std::stringbuf source(scenario);
  std::string error;
  EXPECT_TRUE(TimeDetections(ReadScenario(&source), 0, &log, &error)) << error;
  return log;
}

// The example's run: Main Street green 0-30 and amber to 40, Side Street green 40-60, its
// one vehicle arriving at 0.
const char kExampleRun[] =
    "   0 : Main green\n\tTraffic Stream: Main Street is Red\n\tTraffic Stream: Side Street is "
    "Red\n"
    "   0 : Main green\n\tTraffic Stream: Main Street is Green\n"
    "\tTraffic Stream: Side Street is Red\n"
    "   0 : Vehicle Waiting on Side Street\n"
    "  30 : Side green\n\tTraffic Stream: Main Street is Amber\n"
    "\tTraffic Stream: Side Street is Red\n"
    "  40 : Side green\n\tTraffic Stream: Main Street is Red\n"
    "\tTraffic Stream: Side Street is Green\n";

TEST(RunTallyTest, ATurnToGreenAtAPeriodsStartCountsInThatPeriod) {
  const RunLog log = TimedRun(kExampleRun, "0 Side Street\n");
  const std::vector<PeriodFigures> periods = Cut(log, 60, 20);
  ASSERT_EQ(3u, periods.size());
  const std::size_t greens[] = {0, 0, 1};
  for (std::size_t period = 0; period < 3; ++period) {
    const StreamFigures& side = periods[period].streams[1];
    EXPECT_EQ(greens[period], side.greens) << "period " << period;
    // The vehicle waits from 0 to 42, the start-up lost time after the green: its delay
    // counts in the period of its arrival, and its queue in every period it lasts into.
    EXPECT_EQ(period == 0 ? 1u : 0u, side.vehicles) << "period " << period;
    EXPECT_EQ(period == 0 ? 42 : 0, side.total_delay) << "period " << period;
    EXPECT_EQ(1u, side.longest_queue) << "period " << period;
    EXPECT_EQ(20 * static_cast<long long>(period), side.longest_queue_at) << "period " << period;
  }
  EXPECT_EQ(1u, periods[0].streams[0].greens);
  // Exactly a million periods are cut; one more is refused.
  std::string error;
  EXPECT_TRUE(CheckPeriods(log, 1000000, 1, &error)) << error;
  EXPECT_FALSE(CheckPeriods(log, 1000001, 1, &error));
}

TEST(RunTallyTest, AClockOfTenthsGivesTheSameFiguresInItsTicks) {
  const RunLog seconds = TimedRun(kExampleRun, "0 Side Street\n");
  const RunLog tenths = InTenths(seconds);
  const RunFigures one = ComputeFigures(seconds, 60);
  const RunFigures ten = ComputeFigures(tenths, 600);
  EXPECT_EQ(10, ten.ticks_per_second);
  for (std::size_t stream = 0; stream < 2; ++stream) {
    const StreamFigures& a = one.streams[stream];
    const StreamFigures& b = ten.streams[stream];
    EXPECT_EQ(10 * a.seconds[SignalSetting::ecGreen], b.seconds[SignalSetting::ecGreen]);
    EXPECT_EQ(10 * a.longest_wait, b.longest_wait);
    EXPECT_EQ(DelayPerVehicle(a, 1).Value(), DelayPerVehicle(b, 10).Value());
    EXPECT_EQ(DelayPercentileSeconds(a, 1).Value(), DelayPercentileSeconds(b, 10).Value());
    EXPECT_EQ(TotalDelayHours(a, 1).Value(), TotalDelayHours(b, 10).Value());
    EXPECT_EQ(10 * a.longest_queue_at, b.longest_queue_at);
    EXPECT_EQ(LevelOfService(a, 1), LevelOfService(b, 10));
  }
  EXPECT_EQ(3u, Cut(tenths, 600, 200).size());
}

TEST(RunTallyTest, TheFiguresOfAllStreamsComeFromEveryVehicle) {
  // A is red until 100, B green throughout; A's one vehicle waits 102 s, B's nine none.
  const std::string run =
      "   0 : P\n\tTraffic Stream: A is Red\n\tTraffic Stream: B is Red\n"
      "   0 : P\n\tTraffic Stream: A is Red\n\tTraffic Stream: B is Green\n"
      "   0 : Vehicle Waiting on A\n" +
      [] {
        std::string lines;
        for (int vehicle = 0; vehicle < 9; ++vehicle) {
          lines += "   0 : Vehicle Waiting on B\n\tStream is already active -- ignoring request\n";
        }
        return lines;
      }() +
      " 100 : Q\n\tTraffic Stream: A is Red\n\tTraffic Stream: B is Green\n"
      " 100 : Q\n\tTraffic Stream: A is Green\n\tTraffic Stream: B is Green\n";
  const RunLog log = TimedRun(run, "0 A\n10 B\n20 B\n30 B\n40 B\n50 B\n60 B\n70 B\n80 B\n90 B\n");
  const RunFigures figures = ComputeFigures(log, 110);
  const StreamFigures& a = figures.streams[0];
  const StreamFigures& b = figures.streams[1];
  EXPECT_EQ(102, a.delay_p95);
  EXPECT_EQ(0, b.delay_p95);
  const StreamFigures& all = figures.all;
  EXPECT_TRUE(all.has_queue);
  EXPECT_EQ("all", all.name);
  EXPECT_EQ(10u, all.vehicles);
  EXPECT_EQ(10u, all.detections);
  EXPECT_EQ(102, all.total_delay);
  // The nearest rank of 95 % of 10 vehicles is the 10th: no mean and no maximum of the
  // streams' percentiles.
  EXPECT_EQ(102, all.delay_p95);
  EXPECT_EQ(1u, all.longest_queue);
  EXPECT_EQ(9u, all.arrivals_on_green);
  EXPECT_EQ('F', LevelOfService(a, 1));
  EXPECT_EQ('A', LevelOfService(b, 1));
  EXPECT_EQ('B', LevelOfService(all, 1));
  EXPECT_DOUBLE_EQ(10.2, DelayPerVehicle(all, 1).Value());
  EXPECT_DOUBLE_EQ(102.0 / 3600, TotalDelayHours(all, 1).Value());
  EXPECT_DOUBLE_EQ(0.9, ArrivalsOnGreenShare(all).Value());
}

TEST(RunTallyTest, ASplitFailureCountsInThePeriodOfItsGreen) {
  // A is red to 18, green 18-22 (2 vehicles of 6 leave, at 20 and 21.9), red, flashing amber
  // 30-32 (too short for the start-up lost time), red to the end at 40.
  const std::string run =
      "   0 : R\n\tTraffic Stream: A is Red\n   0 : R\n\tTraffic Stream: A is Red\n" +
      [] {
        std::string lines;
        for (int vehicle = 0; vehicle < 6; ++vehicle) lines += "   0 : Vehicle Waiting on A\n";
        return lines;
      }() +
      "  18 : G\n\tTraffic Stream: A is Red\n  18 : G\n\tTraffic Stream: A is Green\n"
      "  22 : R\n\tTraffic Stream: A is Amber\n  22 : R\n\tTraffic Stream: A is Red\n"
      "  30 : F\n\tTraffic Stream: A is Red\n  30 : F\n\tTraffic Stream: A is Flashing Amber\n"
      "  32 : R\n\tTraffic Stream: A is Amber\n  32 : R\n\tTraffic Stream: A is Red\n";
  const RunLog log = TimedRun(run, "1 A\n2 A\n3 A\n4 A\n5 A\n6 A\n");
  const std::vector<PeriodFigures> periods = Cut(log, 40, 10);
  ASSERT_EQ(4u, periods.size());
  const struct {
    std::size_t greens, split_failures, vehicles, unserved, longest;
    long long longest_at;
  } kExpected[] = {
      {0, 0, 6, 4, 6, 6}, {1, 1, 0, 0, 6, 10}, {0, 0, 0, 0, 5, 20}, {0, 0, 0, 0, 4, 30}};
  for (std::size_t period = 0; period < 4; ++period) {
    SCOPED_TRACE("period " + std::to_string(period));
    const StreamFigures& a = periods[period].streams[0];
    EXPECT_EQ(kExpected[period].greens, a.greens);
    EXPECT_EQ(kExpected[period].split_failures, a.split_failures);
    EXPECT_EQ(kExpected[period].vehicles, a.vehicles);
    EXPECT_EQ(kExpected[period].unserved, a.unserved_vehicles);
    EXPECT_EQ(kExpected[period].longest, a.longest_queue);
    EXPECT_EQ(kExpected[period].longest_at, a.longest_queue_at);
  }
  // Delays: 20 - 1 and 21.894 - 2, then four until the end: 180.894 s, to the second.
  EXPECT_EQ(181, periods[0].streams[0].total_delay);
  const RunFigures whole = ComputeFigures(log, 40);
  EXPECT_EQ(1u, whole.streams[0].split_failures);
  EXPECT_EQ(6u, whole.streams[0].longest_queue);
  EXPECT_EQ(4u, whole.streams[0].unserved_vehicles);
}

TEST(RunTallyTest, LevelOfServiceFollowsTheSignalisedThresholds) {
  const struct {
    long long delay_ms;  // per vehicle, of 4 vehicles
    char level;
  } kCases[] = {{0, 'A'},     {10000, 'A'}, {10001, 'B'}, {20000, 'B'}, {35000, 'C'},
                {35001, 'D'}, {55000, 'D'}, {80000, 'E'}, {80001, 'F'}, {900000, 'F'}};
  for (const auto& test : kCases) {
    // On a clock of milliseconds, and of tenths of them.
    StreamFigures stream;
    stream.has_queue = true;
    stream.vehicles = 4;
    stream.total_delay = 4 * static_cast<WideInteger>(test.delay_ms);
    EXPECT_EQ(test.level, LevelOfService(stream, 1000)) << test.delay_ms;
    stream.total_delay *= 10;
    EXPECT_EQ(test.level, LevelOfService(stream, 10000)) << test.delay_ms;
    // And a delay in seconds, as a mean over replications is.
    EXPECT_EQ(test.level, LevelOfServiceOfDelay(static_cast<double>(test.delay_ms) / 1000))
        << test.delay_ms;
  }
  StreamFigures none;
  none.has_queue = true;
  EXPECT_EQ(0, LevelOfService(none, 1));
}

// Generated runs of three streams whose signals change every 0 to 6 ticks, with vehicles
// arriving a tick before, at and after every change: arrivals on green, per period,
// against the signal each arrival finds by a search of the test's own.
TEST(RunTallyTest, ArrivalsOnGreenAreThoseWhileTheFaceShowsGreen) {
  const SignalSetting kSignals[] = {SignalFace::sf_green, SignalFace::sf_amber, SignalFace::sf_red,
                                    SignalFace::sf_flash_green, SignalFace::sf_flash_red};
  std::mt19937 random(23);
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    RunLog log;
    log.ticks_per_second = 10;
    log.streams = {"A", "B", "C"};
    long long time = 0;
    for (int heading = 0; heading < 60; ++heading) {
      RunHeading next{time, heading % 4 < 2 ? "P" : "Q", {}, 0, {}};
      for (int stream = 0; stream < 3; ++stream) next.settings.push_back(kSignals[random() % 5]);
      log.headings.push_back(next);
      time += random() % 7;
    }
    const long long end = time;
    std::vector<long long> arrivals;
    for (const RunHeading& heading : log.headings) {
      for (long long offset : {-1, 0, 1}) {
        if (heading.time + offset >= 0 && heading.time + offset <= end) {
          arrivals.push_back(heading.time + offset);
        }
      }
    }
    std::sort(arrivals.begin(), arrivals.end());
    for (std::size_t index = 0; index < arrivals.size(); ++index) {
      // The heading it was replayed under does not matter to arrivals: the first.
      log.detections.push_back(RunDetection{arrivals[index], arrivals[index],
                                            log.names->Share(log.streams[index % 3]), 0, 0});
    }
    log.arrivals_known = true;
    const long long length = 1 + random() % 40;
    const std::vector<PeriodFigures> periods = Cut(log, end, length);
    std::vector<std::vector<std::size_t>> expected(periods.size(), std::vector<std::size_t>(3));
    std::vector<std::vector<std::size_t>> events(periods.size(), std::vector<std::size_t>(3));
    for (std::size_t index = 0; index < arrivals.size(); ++index) {
      const long long arrival = arrivals[index];
      // The last heading at or before it: one at the same time comes first.
      std::size_t showing = 0;
      for (std::size_t heading = 0; heading < log.headings.size(); ++heading) {
        if (log.headings[heading].time <= arrival) showing = heading;
      }
      const std::size_t period =
          std::min<std::size_t>(static_cast<std::size_t>(arrival / length), periods.size() - 1);
      const std::size_t stream = index % 3;
      ++events[period][stream];
      if (log.headings[showing].settings[stream].GetState() == SignalSetting::ecGreen) {
        ++expected[period][stream];
      }
    }
    for (std::size_t period = 0; period < periods.size(); ++period) {
      for (std::size_t stream = 0; stream < 3; ++stream) {
        EXPECT_EQ(events[period][stream], periods[period].streams[stream].detector_events);
        EXPECT_EQ(expected[period][stream], periods[period].streams[stream].arrivals_on_green)
            << "period " << period << ", stream " << stream;
      }
    }
  }
}

// A controller's run of two phases, in tenths of a second, built as its log gives it:
// each change of a phase at its time, with the signal of the one stream each serves.
struct ControllerChange {
  long long time;
  std::size_t phase;
  PhaseChange::Kind kind;
};

RunLog ControllerRun(const std::vector<ControllerChange>& changes) {
  RunLog log;
  log.ticks_per_second = 10;
  log.streams = {"Main Street", "Side Street"};
  log.phases = {"Phase 2", "Phase 4"};
  std::vector<SignalSetting> showing(2, SignalFace::sf_red);
  for (const ControllerChange& change : changes) {
    if (log.headings.empty() || log.headings.back().time != change.time) {
      log.headings.emplace_back();
      log.headings.back().time = change.time;
    }
    RunHeading& heading = log.headings.back();
    heading.changes.push_back({change.phase, change.kind});
    showing[change.phase] = change.kind == PhaseChange::kBeginGreen    ? SignalFace::sf_green
                            : change.kind == PhaseChange::kBeginYellow ? SignalFace::sf_amber
                                                                       : SignalFace::sf_red;
    heading.settings = showing;
  }
  return log;
}

// The phases of a controller overlap and are counted from their changes: a run and a green
// by each begin green, the green up to the yellow, the split (green and yellow) up to the
// yellow's end, its time over its green, yellow and red clearance when its end is told,
// and the cycle between the begin greens of the phase that ran first.
TEST(RunTallyTest, AControllersOverlappingPhasesCountFromTheirChanges) {
  using K = PhaseChange;
  const RunLog log = ControllerRun({
      {0, 0, K::kBeginGreen},           // phase 2: green 0-30.5, yellow to 34.5
      {100, 1, K::kBeginGreen},         // phase 4 overlaps it: green 10-20
      {200, 1, K::kBeginYellow},        // yellow to 24
      {240, 1, K::kBeginRedClearance},  // a red clearance with no end told
      {305, 0, K::kBeginYellow},
      {345, 0, K::kBeginRedClearance},
      {365, 0, K::kEndRedClearance},  // its red clearance told in full: 2 s
      {700, 0, K::kBeginGreen},       // the next cycle, 70 s after the first
      {750, 1, K::kBeginGreen},       // phase 4 again: its red clearance never ended
      {900, 0, K::kBeginYellow},      // phase 2's green of 20 s
  });
  const RunFigures figures = ComputeFigures(log, 1000);
  ASSERT_EQ(2u, figures.phases.size());
  const PhaseFigures& main = figures.phases[0];
  EXPECT_EQ("Phase 2", main.name);
  EXPECT_EQ(2u, main.runs);
  EXPECT_EQ(2u, main.greens);
  EXPECT_EQ(200, main.shortest_green);
  EXPECT_EQ(305, main.longest_green);
  EXPECT_EQ(1u, main.splits);  // the second yellow is still showing at the end
  EXPECT_EQ(345, main.total_split);
  // 36.5 s to its red clearance's end, then 30 s from 70 to the run's end at 100.
  EXPECT_EQ(365 + 300, main.seconds);
  const PhaseFigures& side = figures.phases[1];
  EXPECT_EQ(2u, side.runs);
  EXPECT_EQ(2u, side.greens);  // the second cut by the run's end at 25 s
  EXPECT_EQ(100, side.shortest_green);
  EXPECT_EQ(250, side.longest_green);
  EXPECT_EQ(1u, side.splits);
  EXPECT_EQ(140, side.total_split);
  // 14 s of green and yellow; the red clearance that the next green cut counts nothing.
  EXPECT_EQ(140 + 250, side.seconds);
  EXPECT_EQ("Phase 2", figures.cycle.phase);
  EXPECT_EQ(1u, figures.cycle.cycles);
  EXPECT_EQ(700, static_cast<long long>(figures.cycle.total));
  // The streams' own figures read the same headings as junctra's runs.
  EXPECT_EQ(2u, figures.streams[1].greens);
  EXPECT_EQ(100 + 250, figures.streams[1].seconds[SignalSetting::ecGreen]);
}

// Periods on a boundary: bounds at 15, 45 and 75 s of a run from 0 to 100 s, the first
// and the last periods cut short.
TEST(RunTallyTest, PeriodsOnABoundaryCutTheFirstAndTheLastShort) {
  using K = PhaseChange;
  const RunLog log = ControllerRun({{0, 0, K::kBeginGreen}, {500, 0, K::kBeginYellow}});
  const long long length = 300;
  PeriodCutter cutter(log, 1000, length, 0, 1000, nullptr, 150);
  EXPECT_EQ(4u, cutter.Count());
  EXPECT_EQ(4u, PeriodCount(0, 1000, length, 150));
  const long long bounds[][2] = {{0, 150}, {150, 450}, {450, 750}, {750, 1000}};
  std::size_t index = 0;
  for (PeriodFigures period; cutter.Next(&period); ++index) {
    ASSERT_LT(index, 4u);
    EXPECT_EQ(bounds[index][0], period.start);
    EXPECT_EQ(bounds[index][1], period.end);
    EXPECT_EQ(
        period.end - period.start,
        period.streams[0].seconds[0] + period.streams[0].seconds[1] + period.streams[0].seconds[2]);
  }
  EXPECT_EQ(4u, index);
  // A boundary on the start itself, or a whole number of periods away, cuts as from it.
  EXPECT_EQ(PeriodCount(0, 1000, length), PeriodCount(0, 1000, length, -600));
}

}  // namespace
}  // namespace junctra::tools
