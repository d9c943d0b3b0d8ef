// The report's figures on small runs whose numbers are worked out by hand in the comments.
#include "tools/lib/figures/run_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/workload.h"
#include "code/outfmt.h"
#include "code/siglist.h"
#include "tools/lib/figures/figure_writers.h"
#include "tools/lib/input/plan_reader.h"
#include "tools/lib/input/run_reader.h"
#include "tools/lib/input/scenario_reader.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/tests/support/periods.h"
#include "tools/tests/support/read_run.h"
#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

const long long kEnd = 50;
const long long kLatest = 9223372036854775807LL;

ScenarioRecords ReadRecords(const std::string& text) {
  std::stringbuf source(text);
  return ReadScenario(&source);
}

// The figures of one stream, in the order of StreamFigures.
struct Expected {
  std::size_t detections, at_red, greens, served, unserved;
  long long longest_wait, total_wait, green, amber, red;
};

void ExpectFigures(const Expected& expected, const StreamFigures& stream) {
  SCOPED_TRACE(stream.name);
  EXPECT_EQ(expected.detections, stream.detections);
  EXPECT_EQ(expected.at_red, stream.at_red);
  EXPECT_EQ(expected.greens, stream.greens);
  EXPECT_EQ(expected.served, stream.served);
  EXPECT_EQ(expected.unserved, stream.unserved);
  EXPECT_EQ(expected.longest_wait, stream.longest_wait);
  EXPECT_EQ(expected.total_wait, stream.total_wait);
  EXPECT_EQ(expected.green, stream.seconds[SignalSetting::ecGreen]);
  EXPECT_EQ(expected.amber, stream.seconds[SignalSetting::ecAmber]);
  EXPECT_EQ(expected.red, stream.seconds[SignalSetting::ecRed]);
}

TEST(RunFiguresTest, CountsDetectionsGreensWaitsAndSignalTimes) {
  const RunFigures figures = ComputeFigures(ReadRun(kTwoStreamRun), kEnd);
  ASSERT_EQ(2u, figures.streams.size());
  // N: three detections, the one at red never served; flashing amber counts as amber.
  ExpectFigures({3, 1, 1, 0, 1, 0, 0, 10, 5 + 10, 20 + 5}, figures.streams[0]);
  // E waits 15 - 0 and 15 - 10 seconds, by the time stamps alone.
  ExpectFigures({2, 2, 1, 2, 0, 15, 15 + 5, 20, 5, 15 + 10}, figures.streams[1]);
  EXPECT_EQ(1u, figures.lost_detections);
  ASSERT_EQ(3u, figures.phases.size());
  EXPECT_EQ("E go", figures.phases[1].name);
  EXPECT_EQ(1u, figures.phases[1].runs);
  EXPECT_EQ(35 - 10, figures.phases[1].seconds);
  EXPECT_EQ(50 - 35, figures.phases[2].seconds);
}

TEST(RunFiguresTest, CountsEveryTurnToSteadyGreenAndEveryRunOfAPhase) {
  // A is green, stays green through B's change, goes red, then green for no time at all.
  const RunFigures figures = ComputeFigures(ReadRun("   0 : A\n\tTraffic Stream: S is Red\n"
                                                    "   0 : A\n\tTraffic Stream: S is Green\n"
                                                    "   5 : B\n\tTraffic Stream: S is Green\n"
                                                    "   5 : B\n\tTraffic Stream: S is Green\n"
                                                    "   7 : A\n\tTraffic Stream: S is Amber\n"
                                                    "   9 : A\n\tTraffic Stream: S is Red\n"
                                                    "  12 : B\n\tTraffic Stream: S is Red\n"
                                                    "  12 : B\n\tTraffic Stream: S is Green\n"
                                                    "  12 : A\n\tTraffic Stream: S is Amber\n"
                                                    "  14 : A\n\tTraffic Stream: S is Red\n"),
                                            20);
  EXPECT_EQ(2u, figures.streams[0].greens);
  EXPECT_EQ(7, figures.streams[0].seconds[SignalSetting::ecGreen]);
  EXPECT_EQ(4, figures.streams[0].seconds[SignalSetting::ecAmber]);
  EXPECT_EQ(9, figures.streams[0].seconds[SignalSetting::ecRed]);
  ASSERT_EQ(2u, figures.phases.size());
  EXPECT_EQ(3u, figures.phases[0].runs);
  EXPECT_EQ(5 + 5 + 8, figures.phases[0].seconds);
  EXPECT_EQ(2u, figures.phases[1].runs);
  EXPECT_EQ(2 + 0, figures.phases[1].seconds);
}

TEST(RunFiguresTest, WaitsUpToTheLatestTimeAddUpWithoutOverflow) {
  const std::string run =
      "   0 : P\n\tTraffic Stream: A is Red\n   0 : P\n\tTraffic Stream: A is Red\n"
      "   0 : Vehicle Waiting on A\n   0 : Vehicle Waiting on A\n"
      "9223372036854775807 : Q\n\tTraffic Stream: A is Red\n"
      "9223372036854775807 : Q\n\tTraffic Stream: A is Green\n";
  const RunLog log = ReadRun(run);
  const RunFigures figures = ComputeFigures(log, kLatest);
  EXPECT_EQ(kLatest, figures.streams[0].longest_wait);
  EXPECT_EQ(2.0L * kLatest, figures.streams[0].total_wait);
  EXPECT_EQ(kLatest, figures.streams[0].seconds[SignalSetting::ecRed]);
  std::ostringstream out;
  WriteFiguresText(figures, FigureNotes(), nullptr, out);
  EXPECT_NE(std::string::npos, out.str().find(" 9223372036854775807.0 ")) << out.str();

  // The last green would end past the clock's reach.
  Plan plan;
  plan.streams = {{"A", 2}};
  plan.phases = {{"P", 3, true, 0, 0, {SignalFace::sf_red}},
                 {"Q", 5, false, 1, 0, {SignalFace::sf_green}}};
  long long end = 0;
  std::string error;
  EXPECT_FALSE(EndFromPlan(log, plan, &end, &error));
  EXPECT_EQ("the last green ends later than junctra's clock can show", error);
  plan.phases[1].min_green = 0;
  EXPECT_TRUE(EndFromPlan(log, plan, &end, &error)) << error;
  EXPECT_EQ(kLatest, end);
}

TEST(RunFiguresTest, CutsTheRunIntoPeriods) {
  const RunLog log = ReadRun(kTwoStreamRun);
  std::vector<PeriodFigures> periods = Cut(log, kEnd, 20);
  ASSERT_EQ(3u, periods.size());
  EXPECT_EQ(0, periods[0].start);
  EXPECT_EQ(20, periods[1].start);
  EXPECT_EQ(40, periods[1].end);
  EXPECT_EQ(50, periods[2].end);  // the last one ends with the run
  // N: green 0-10, amber 10-15 and red 15-40 across the first two, flashing amber after;
  // its detections at 0, 15 (unserved) and 40 go to the periods of their times.
  ExpectFigures({2, 1, 1, 0, 1, 0, 0, 10, 5, 5}, periods[0].streams[0]);
  ExpectFigures({0, 0, 0, 0, 0, 0, 0, 0, 0, 20}, periods[1].streams[0]);
  ExpectFigures({1, 0, 0, 0, 0, 0, 0, 0, 10, 0}, periods[2].streams[0]);
  // E's two waits, begun at 0 and 10, both count in the first period.
  ExpectFigures({2, 2, 1, 2, 0, 15, 20, 5, 0, 15}, periods[0].streams[1]);
  ExpectFigures({0, 0, 0, 0, 0, 0, 0, 15, 5, 0}, periods[1].streams[1]);
  EXPECT_EQ(1u, periods[0].lost_detections);
  // The periods add up to the whole run.
  const RunFigures whole = ComputeFigures(log, kEnd);
  for (std::size_t stream = 0; stream < 2; ++stream) {
    for (int colour = 0; colour < 3; ++colour) {
      long long seconds = 0;
      for (const PeriodFigures& period : periods) seconds += period.streams[stream].seconds[colour];
      EXPECT_EQ(whole.streams[stream].seconds[colour], seconds);
    }
  }

  // A period longer than the run, or as long, is the whole run.
  for (long long length : {50LL, 9223372036854775807LL}) {
    periods = Cut(log, kEnd, length);
    ASSERT_EQ(1u, periods.size());
    ExpectFigures({3, 1, 1, 0, 1, 0, 0, 10, 15, 25}, periods[0].streams[0]);
  }
  std::string error;
  EXPECT_TRUE(CheckPeriods(log, kEnd, 1, &error)) << error;
  EXPECT_FALSE(CheckPeriods(log, kEnd, 0, &error));
  EXPECT_EQ("a period lasts at least 1 second", error);
  const long long long_end = 2 * static_cast<long long>(kMostPeriods) + 1;
  EXPECT_FALSE(CheckPeriods(log, long_end, 2, &error));
  EXPECT_EQ("periods of 2 s cut the run from 0 to 2000001 s into more than 1000000", error);
  // On a clock of tenths, the same is told in seconds.
  RunLog tenths = log;
  tenths.ticks_per_second = 10;
  EXPECT_FALSE(CheckPeriods(tenths, long_end, 2, &error));
  EXPECT_EQ("periods of 0.2 s cut the run from 0.0 to 200000.1 s into more than 1000000", error);
}

// Two phases, A and B, for one stream each, A running three times and B twice:
// A green 0-20, 33-60 and 83-100 (the run's end), B green 24-30 and 64-80; each change
// starts with the amber that ends the green before it (4, 3, 4 and 3 seconds).
const char kCycleRun[] =
    "   0 : A\n\tTraffic Stream: S is Red\n\tTraffic Stream: T is Red\n"
    "   0 : A\n\tTraffic Stream: S is Green\n\tTraffic Stream: T is Red\n"
    "  20 : B\n\tTraffic Stream: S is Amber\n\tTraffic Stream: T is Red\n"
    "  24 : B\n\tTraffic Stream: S is Red\n\tTraffic Stream: T is Green\n"
    "  30 : A\n\tTraffic Stream: S is Red\n\tTraffic Stream: T is Amber\n"
    "  33 : A\n\tTraffic Stream: S is Green\n\tTraffic Stream: T is Red\n"
    "  60 : B\n\tTraffic Stream: S is Amber\n\tTraffic Stream: T is Red\n"
    "  64 : B\n\tTraffic Stream: S is Red\n\tTraffic Stream: T is Green\n"
    "  80 : A\n\tTraffic Stream: S is Red\n\tTraffic Stream: T is Amber\n"
    "  83 : A\n\tTraffic Stream: S is Green\n\tTraffic Stream: T is Red\n";

// A phase's figures, in the order of PhaseFigures.
struct ExpectedPhase {
  const char* name;
  std::size_t runs;
  long long seconds;
  std::size_t greens;
  long long shortest_green, longest_green, total_green;
  std::size_t splits;
  long long total_split;
};

void ExpectPhase(const ExpectedPhase& expected, const PhaseFigures& phase) {
  SCOPED_TRACE(phase.name);
  EXPECT_EQ(expected.name, phase.name);
  EXPECT_EQ(expected.runs, phase.runs);
  EXPECT_EQ(expected.seconds, phase.seconds);
  EXPECT_EQ(expected.greens, phase.greens);
  EXPECT_EQ(expected.shortest_green, phase.shortest_green);
  EXPECT_EQ(expected.longest_green, phase.longest_green);
  EXPECT_TRUE(expected.total_green == phase.total_green);
  EXPECT_EQ(expected.splits, phase.splits);
  EXPECT_TRUE(expected.total_split == phase.total_split);
}

TEST(RunFiguresTest, CountsEachPhasesGreensSplitsAndTheCycle) {
  const RunLog log = ReadRun(kCycleRun);
  const RunFigures figures = ComputeFigures(log, 100);
  ASSERT_EQ(2u, figures.phases.size());
  // A's last green ends with the run, so it has no amber to make a split of.
  ExpectPhase({"A", 3, 20 + 30 + 20, 3, 17, 27, 20 + 27 + 17, 2, (20 + 4) + (27 + 4)},
              figures.phases[0]);
  ExpectPhase({"B", 2, 10 + 20, 2, 6, 16, 6 + 16, 2, (6 + 3) + (16 + 3)}, figures.phases[1]);
  // A starts at 0, 30 and 80: two cycles.
  EXPECT_EQ("A", figures.cycle.phase);
  EXPECT_EQ(2u, figures.cycle.cycles);
  EXPECT_EQ(30, figures.cycle.shortest);
  EXPECT_EQ(50, figures.cycle.longest);
  EXPECT_TRUE(figures.cycle.total == 80);

  // Without the plan the run ends at its last heading: A's last green lasts no time the
  // output shows, and is no green.
  ExpectPhase({"A", 3, 20 + 30 + 3, 2, 20, 27, 20 + 27, 2, (20 + 4) + (27 + 4)},
              ComputeFigures(log, 83).phases[0]);
}

TEST(RunFiguresTest, AStretchCountsWhatHappensWithinIt) {
  // From 25 to 70: B's change at 20 and green at 24 came before it, its 5 seconds from
  // 25 count; A's change at 30 and green at 33 fall in it, as do B's at 60 and 64, whose
  // green lasts to 80; the cycle from A's start at 30 ends at 80, after the stretch.
  const RunLog log = ReadRun(kCycleRun);
  const RunFigures stretch = ComputeFigures(log, 100, 25, 70);
  EXPECT_EQ(25, stretch.start);
  EXPECT_EQ(70, stretch.end);
  EXPECT_EQ(0, stretch.run_start);
  EXPECT_EQ(100, stretch.run_end);
  ASSERT_EQ(2u, stretch.phases.size());
  ExpectPhase({"B", 1, 5 + 10, 1, 16, 16, 16, 1, 16 + 3}, stretch.phases[0]);
  ExpectPhase({"A", 1, 30, 1, 27, 27, 27, 1, 27 + 4}, stretch.phases[1]);
  EXPECT_EQ(1u, stretch.cycle.cycles);
  EXPECT_EQ(50, stretch.cycle.longest);

  // The streams from 10 to 40 of the two-stream run: E's detection at 10 waits 5 s, N's at
  // 15 is never served; X's is lost; N's at 40 lies after the stretch. E turns green at 15;
  // the turn to green at 40, the stretch's end, belongs to what follows.
  const RunLog two = ReadRun(kTwoStreamRun);
  const RunFigures streams = ComputeFigures(two, kEnd, 10, 40);
  ExpectFigures({1, 1, 0, 0, 1, 0, 0, 0, 5, 25}, streams.streams[0]);
  ExpectFigures({1, 1, 1, 1, 0, 5, 5, 20, 5, 5}, streams.streams[1]);
  EXPECT_EQ(1u, streams.lost_detections);
  EXPECT_EQ(2u, streams.all.detections);
  EXPECT_EQ(1u, streams.all.unserved);
  EXPECT_EQ(5, streams.all.longest_wait);
  ASSERT_EQ(2u, streams.phases.size());  // N go's change and green lie before it
  EXPECT_EQ("E go", streams.phases[0].name);
  EXPECT_EQ(25, streams.phases[0].seconds);
  EXPECT_EQ(1u, streams.phases[1].runs);  // Night's change at 35
  EXPECT_EQ(0u, streams.phases[1].greens);

  // Its periods, from the stretch's start, add up to it.
  std::vector<PeriodFigures> periods;
  PeriodCutter cutter(two, kEnd, 20, 10, 40);
  for (PeriodFigures period; cutter.Next(&period);) periods.push_back(period);
  ASSERT_EQ(2u, periods.size());
  EXPECT_EQ(10, periods[0].start);
  EXPECT_EQ(30, periods[1].start);
  EXPECT_EQ(40, periods[1].end);
  ExpectFigures({1, 1, 1, 1, 0, 5, 5, 15, 0, 5}, periods[0].streams[1]);
  ExpectFigures({0, 0, 0, 0, 0, 0, 0, 5, 5, 0}, periods[1].streams[1]);
  std::string error;
  EXPECT_FALSE(CheckPeriods(0, 2 * static_cast<long long>(kMostPeriods) + 1, 2, &error));
  EXPECT_TRUE(CheckPeriods(1, 2 * static_cast<long long>(kMostPeriods) + 1, 2, &error)) << error;
}

TEST(TimeDetectionsTest, TakesEachDetectionAtTheSecondItWasDue) {
  RunLog log = ReadRun(kTwoStreamRun);
  std::string error;
  // Listed out of order, as a scenario may be; N and E share second 0.
  ASSERT_TRUE(TimeDetections(ReadRecords("12 E\n0 N\n15 X\n0 E\n20 N\n40 N\n"), kEnd, &log, &error))
      << error;
  const long long expected[] = {0, 0, 12, 15, 20, 40};
  for (std::size_t index = 0; index < log.detections.size(); ++index) {
    EXPECT_EQ(expected[index], log.detections[index].time) << "detection " << index;
  }
  // E now waits 15 - 0 and 15 - 12 seconds.
  const StreamFigures east = ComputeFigures(log, kEnd).streams[1];
  EXPECT_EQ(15, east.longest_wait);
  EXPECT_EQ(15 + 3, east.total_wait);

  // Events left over, as when junctra stopped early, take no detection.
  ASSERT_TRUE(TimeDetections(ReadRecords("0 N\n0 E\n12 E\n15 X\n20 N\n40 N\n40 E\n99 N\n"), kEnd,
                             &log, &error))
      << error;
  EXPECT_EQ(40, log.detections.back().time);
}

TEST(TimeDetectionsTest, AnOverdueEventWaitsFromTheIntervalThatReplayedIt) {
  RunLog log = ReadRun(kTwoStreamRun);
  std::string error;
  ASSERT_TRUE(TimeDetections(ReadRecords("-5 E\n0 N\n3 E\n4 X\n5 N\n6 N\n"), kEnd, &log, &error))
      << error;
  EXPECT_EQ(0, log.detections[0].time);   // due before the run began
  EXPECT_EQ(10, log.detections[2].time);  // due at 3, replayed in the interval from 10
}

TEST(TimeDetectionsTest, AnEventDueAtTheLastSecondOfItsIntervalIsTimedThere) {
  // E's second detection came in the amber interval from 10 to 15. junctra replays the
  // seconds 11 to 15 there, so an event due at 15 belongs to it and one due at 16 cannot.
  const struct {
    const char* scenario;
    long long time;  // of E's second detection, or -1 when the scenario is refused
    const char* error;
  } kCases[] = {
      {"0 E\n0 N\n10 E\n15 X\n20 N\n40 N\n", 10, ""},
      {"0 E\n0 N\n15 E\n15 X\n20 N\n40 N\n", 15, ""},
      {"0 E\n0 N\n16 E\n16 X\n20 N\n40 N\n", -1,
       "line 3: the scenario's event due at 16 cannot be replayed in the interval that starts "
       "at 10 (line 13 of standard input)"},
  };
  for (const auto& test : kCases) {
    RunLog log = ReadRun(kTwoStreamRun);
    std::string error;
    const bool timed = TimeDetections(ReadRecords(test.scenario), kEnd, &log, &error);
    EXPECT_EQ(test.time >= 0, timed) << test.scenario;
    EXPECT_EQ(test.error, error) << test.scenario;
    if (!timed) continue;
    EXPECT_EQ(test.time, log.detections[2].time) << test.scenario;
    // E's green comes at 15: the first detection waits 15 s, the second 15 - its time.
    EXPECT_EQ(15 + (15 - test.time), ComputeFigures(log, kEnd).streams[1].total_wait)
        << test.scenario;
  }
}

TEST(TimeDetectionsTest, RefusesAScenarioThatIsNotTheRunsOwn) {
  const struct {
    const char* scenario;
    const char* error;
  } kCases[] = {
      {"0 E\n0 N\n12 E\n15 X\n20 N\n",
       "the run replays 6 detections, more than the scenario's 5 events"},
      // A run cut short replays only the earliest events, but those it does must match. The
      // scenario's line is that of the first record due at the second, in the file's order.
      {"0 E\n0 N\n12 E\n15 X\n20 N\n90 N\n40 W\n40 E\n",
       "line 7: the scenario's events due at 40 are not the detections the run replays there "
       "(line 25 of standard input)"},
      {"0 E\n\n\n0 W\n12 E\n15 X\n20 N\n40 N\n",
       "line 1: the scenario's events due at 0 are not the detections the run replays there "
       "(line 7 of standard input)"},
      {"0 E\n0 N\n31 X\n32 N\n40 N\n30\nE\n",
       "line 6: the scenario's event due at 30 cannot be replayed in the interval that starts at "
       "10 (line 13 of standard input)"},
  };
  for (const auto& test : kCases) {
    RunLog log = ReadRun(kTwoStreamRun);
    std::string error;
    EXPECT_FALSE(TimeDetections(ReadRecords(test.scenario), kEnd, &log, &error)) << test.scenario;
    EXPECT_EQ(test.error, error) << test.scenario;
  }
}

Plan RunPlan(long long night_green) {
  Plan plan;
  plan.streams = {{"N", 2}, {"E", 3}};
  plan.phases = {
      {"N go", 5, true, 10, 5, {SignalFace::sf_green, SignalFace::sf_red}},
      {"E go", 10, false, 20, 5, {SignalFace::sf_red, SignalFace::sf_green}},
      {"Night", 15, false, 99, 0, {SignalFace::sf_red, SignalFace::sf_red}},
      {"Night", 20, false, night_green, 0, {SignalFace::sf_flash_amber, SignalFace::sf_flash_red}}};
  return plan;
}

TEST(RunFiguresTest, WithThePlanListsThePhasesThatNeverRan) {
  Plan plan = RunPlan(10);
  plan.phases.insert(plan.phases.begin(),
                     {"Walk", 1, false, 5, 0, {SignalFace::sf_red, SignalFace::sf_red}});
  const RunFigures figures = ComputeFigures(ReadRun(kTwoStreamRun), kEnd, &plan);
  ASSERT_EQ(4u, figures.phases.size());
  EXPECT_EQ("Night", figures.phases[2].name);  // both phases of the name in one row
  EXPECT_EQ(1u, figures.phases[2].runs);
  EXPECT_EQ("Walk", figures.phases[3].name);
  EXPECT_EQ(0u, figures.phases[3].runs);
  EXPECT_EQ(0, figures.phases[3].seconds);
  std::ostringstream out;
  WriteFiguresText(figures, FigureNotes(), nullptr, out);
  EXPECT_NE(std::string::npos, out.str().find("\nWalk      0       0       0                 -  "))
      << out.str();
}

TEST(EndFromPlanTest, EndsTheLastGreenAfterItsPhasesMinimumGreen) {
  long long end = 0;
  std::string error;
  // The second phase named Night is the one whose signals the last heading shows.
  ASSERT_TRUE(EndFromPlan(ReadRun(kTwoStreamRun), RunPlan(10), &end, &error)) << error;
  EXPECT_EQ(40 + 10, end);
}

TEST(EndFromPlanTest, RefusesAConfigurationThatIsNotTheRunsOwn) {
  long long end = 0;
  std::string error;
  Plan other_streams = RunPlan(10);
  other_streams.streams[1].name = "W";
  EXPECT_FALSE(EndFromPlan(ReadRun(kTwoStreamRun), other_streams, &end, &error));
  EXPECT_EQ("the configuration's streams are not the run's", error);

  Plan no_night = RunPlan(10);
  no_night.phases.pop_back();
  EXPECT_FALSE(EndFromPlan(ReadRun(kTwoStreamRun), no_night, &end, &error));
  EXPECT_EQ("the configuration has no phase named 'Night' with the signals of the last heading",
            error);

  // Output cut short after a phase change.
  const std::string cut(kTwoStreamRun, std::string(kTwoStreamRun).find("  40 : Night"));
  EXPECT_FALSE(EndFromPlan(ReadRun(cut), RunPlan(10), &end, &error));
  EXPECT_EQ("the output stops before the last phase's green interval starts", error);
}

// A plan of two streams whose two phases alternate for ever, a fixed cycle: A is green
// for `green` seconds and then amber for 4, while B is green for `other` and amber for 4.
// Uniform arrivals of `rate` vehicles an hour on A and 100 on B for `hours` hours, drawn by
// junctra-scenario, run by junctra; the figures read from its output as it streams in.
RunFigures FixedCycleRun(int green, int other, int rate, int hours) {
  ScratchDirectory directory;
  const std::string phase_a = "A go\ninitial\n" + std::to_string(green) + " 4\ngreen\nred\n";
  const std::string phase_b = "B go\n" + std::to_string(other) + " 4\nred\ngreen\n";
  directory.Write("mainmapl.ixc", "2\nA\nB\n2\n" + phase_a + phase_b);
  const std::string to = std::to_string(hours) + ":00";
  directory.Write("demand.csv", "stream,from,to,veh_per_hour\nA,0:00," + to + "," +
                                    std::to_string(rate) + "\nB,0:00," + to + ",100\n");
  const std::string in = "cd " + ShellWord(directory.Path().string()) + " && ";
  EXPECT_EQ(0, RunShell(in + ShellWord(JUNCTRA_SCENARIO_BINARY) +
                        " --arrivals uniform demand.csv >scenario.txt"));
  EXPECT_EQ(0, RunShell(in + ShellWord(JUNCTRA_BINARY) + " >run.out </dev/null"));
  std::string error;
  Diagnostics diagnostics;
  const Plan plan = ReadPlan(directory.File("mainmapl.ixc"), &diagnostics);
  std::ifstream scenario_file(directory.File("scenario.txt"), std::ios::binary);
  const ScenarioRecords scenario = ReadScenario(scenario_file.rdbuf());
  std::ifstream output(directory.File("run.out"), std::ios::binary);
  RunFigures figures;
  EXPECT_TRUE(FiguresOfRun(output, plan, scenario, &figures, &error)) << error;
  return figures;
}

// Whole vehicles leave some half a headway earlier than the fluid formula's flow, but the
// scenario's arrivals come on whole seconds, drawn down to their second, which waits them
// longer: these cases land from 5 % under the formula to just over it.
TEST(QueueTextbookTest, UniformArrivalsAtAFixedCycleHaveWebstersUniformDelay) {
  const double saturation = 1900;  // the default, vehicles an hour
  const struct { int green, other, rate; } kCases[] = {{30, 22, 650}, {20, 32, 350}, {40, 12, 850}};
  for (const auto& test : kCases) {
    SCOPED_TRACE("green " + std::to_string(test.green) + ", " + std::to_string(test.rate) + "/h");
    const RunFigures figures = FixedCycleRun(test.green, test.other, test.rate, 4);
    const StreamFigures& a = figures.streams[0];
    // The cycle, and the effective green: the green and its amber less the start-up and
    // clearance lost times (2 s each).
    const double cycle = test.green + 4 + test.other + 4;
    const double effective = test.green + 4 - 2 - 2;
    const double flow = test.rate / saturation;
    ASSERT_LT(flow * cycle, effective);  // under saturation
    const double webster = cycle * std::pow(1 - effective / cycle, 2) / (2 * (1 - flow));
    const double delay = DelayPerVehicle(a, 1).Value();
    EXPECT_NEAR(webster, delay, std::max(1.0, 0.08 * webster));
    EXPECT_EQ(0u, a.split_failures);
    EXPECT_EQ(0u, a.unserved_vehicles);
    EXPECT_EQ(a.vehicles, std::size_t(4 * test.rate));
  }
}

TEST(QueueTextbookTest, ADemandBeyondWhatAGreenDischargesFailsEveryGreen) {
  // A green of 20 s and its amber discharge some 8 vehicles a cycle of 60 s; 1200 an hour
  // bring 20.
  const RunFigures figures = FixedCycleRun(20, 32, 1200, 1);
  const StreamFigures& a = figures.streams[0];
  // The first green starts with nobody queued; every later one ends with a queue, but the
  // one still showing when the run ends.
  EXPECT_GE(a.split_failures + 2, a.greens);
  EXPECT_GT(a.unserved_vehicles, 0u);
  EXPECT_GT(a.longest_queue, 20u);
}

// The example's plan with Side green's minimum green at `green`, on uniform arrivals of
// 900 vehicles an hour on Main Street and 400 on Side Street for an hour: the delay per
// vehicle of all streams.
double ExampleDelay(int green) {
  ScratchDirectory directory;
  directory.Write("mainmapl.ixc",
                  "2\nMain Street\nSide Street\n2\nMain green\ninitial\n30 5\n"
                  "Green\nred\nSide green\n" +
                      std::to_string(green) + " 10\nred\nGREEN\n");
  directory.Write("demand.csv",
                  "stream,from,to,veh_per_hour\nMain Street,0:00,1:00,900\n"
                  "Side Street,0:00,1:00,400\n");
  const std::string in = "cd " + ShellWord(directory.Path().string()) + " && ";
  EXPECT_EQ(0, RunShell(in + ShellWord(JUNCTRA_SCENARIO_BINARY) +
                        " --arrivals uniform demand.csv >scenario.txt"));
  EXPECT_EQ(0, RunShell(in + ShellWord(JUNCTRA_BINARY) + " >run.out </dev/null"));
  Diagnostics diagnostics;
  const Plan plan = ReadPlan(directory.File("mainmapl.ixc"), &diagnostics);
  std::ifstream scenario_file(directory.File("scenario.txt"), std::ios::binary);
  std::ifstream output(directory.File("run.out"), std::ios::binary);
  RunFigures figures;
  std::string error;
  EXPECT_TRUE(FiguresOfRun(output, plan, ReadScenario(scenario_file.rdbuf()), &figures, &error))
      << error;
  return DelayPerVehicle(figures.all, 1).Value();
}

// A side street that short greens oversaturate: its queue grows cycle after cycle until
// its green clears it, and past that the main street's share of the cycle no longer serves
// its demand. The lowest delay lies between, not at the shortest green.
TEST(QueueTextbookTest, TheLowestDelayIsWhereTheSideStreetsQueueFirstClears) {
  std::vector<double> delays;
  for (int green = 5; green <= 60; green += 5) delays.push_back(ExampleDelay(green));
  const std::size_t lowest =
      static_cast<std::size_t>(std::min_element(delays.begin(), delays.end()) - delays.begin());
  const int best = 5 + 5 * static_cast<int>(lowest);
  EXPECT_GE(best, 10);
  EXPECT_LE(best, 25);
  EXPECT_GT(delays.front(), 2 * delays[lowest]);
  EXPECT_GT(delays.back(), 2 * delays[lowest]);
}

void ExpectSameFigures(const StreamFigures& expected, const StreamFigures& actual) {
  SCOPED_TRACE(expected.name);
  EXPECT_EQ(expected.name, actual.name);
  EXPECT_EQ(expected.detections, actual.detections);
  EXPECT_EQ(expected.at_red, actual.at_red);
  EXPECT_EQ(expected.greens, actual.greens);
  EXPECT_EQ(expected.served, actual.served);
  EXPECT_EQ(expected.unserved, actual.unserved);
  EXPECT_EQ(expected.longest_wait, actual.longest_wait);
  EXPECT_EQ(expected.total_wait, actual.total_wait);
  for (int colour = 0; colour < 3; ++colour) {
    EXPECT_EQ(expected.seconds[colour], actual.seconds[colour]);
  }
  EXPECT_EQ(expected.has_queue, actual.has_queue);
  EXPECT_EQ(expected.vehicles, actual.vehicles);
  EXPECT_TRUE(expected.total_delay == actual.total_delay);
  EXPECT_EQ(expected.delay_p95, actual.delay_p95);
  EXPECT_EQ(expected.longest_queue, actual.longest_queue);
  EXPECT_EQ(expected.longest_queue_at, actual.longest_queue_at);
  EXPECT_EQ(expected.split_failures, actual.split_failures);
  EXPECT_EQ(expected.unserved_vehicles, actual.unserved_vehicles);
  EXPECT_EQ(expected.arrivals_on_green, actual.arrivals_on_green);
}

// The figures read as junctra's output streams in are those of the kept run, on busy
// traffic spread over the day and on a burst that junctra replays a record a second, so
// that vehicles become known long after they arrived.
TEST(FiguresOfRunTest, AsTheOutputStreamsInGivesTheFiguresOfTheKeptRun) {
  for (Workload::Timing timing : {Workload::kSpread, Workload::kBurst}) {
    SCOPED_TRACE(timing == Workload::kSpread ? "spread" : "burst");
    const Workload workload{"agreement", Workload::kBusy, 16, 8, 3000, timing, 0, 7};
    ScratchDirectory directory;
    ASSERT_TRUE(WriteWorkload(workload, directory.Path().string()));
    ASSERT_EQ(0, RunShell("cd " + ShellWord(directory.Path().string()) + " && " +
                          ShellWord(JUNCTRA_BINARY) + " >run.out </dev/null"));
    Diagnostics diagnostics;
    const Plan plan = ReadPlan(directory.File("mainmapl.ixc"), &diagnostics);
    std::ifstream scenario_file(directory.File("scenario.txt"), std::ios::binary);
    const ScenarioRecords scenario = ReadScenario(scenario_file.rdbuf());
    std::string error;
    std::ifstream output(directory.File("run.out"), std::ios::binary);
    RunFigures streamed;
    ASSERT_TRUE(FiguresOfRun(output, plan, scenario, &streamed, &error)) << error;

    std::ifstream again(directory.File("run.out"), std::ios::binary);
    RunLog log;
    ASSERT_TRUE(ReadRunLog(again, &plan, &log, &error)) << error;
    long long end = 0;
    ASSERT_TRUE(EndFromPlan(log, plan, &end, &error)) << error;
    ASSERT_TRUE(TimeDetections(scenario, end, &log, &error)) << error;
    const RunFigures kept = ComputeFigures(log, end, &plan);

    EXPECT_EQ(kept.end, streamed.end);
    EXPECT_EQ(3000u, kept.all.vehicles);
    ASSERT_EQ(kept.streams.size(), streamed.streams.size());
    for (std::size_t stream = 0; stream < kept.streams.size(); ++stream) {
      ExpectSameFigures(kept.streams[stream], streamed.streams[stream]);
    }
    ExpectSameFigures(kept.all, streamed.all);
    ASSERT_EQ(kept.phases.size(), streamed.phases.size());
    for (std::size_t phase = 0; phase < kept.phases.size(); ++phase) {
      EXPECT_EQ(kept.phases[phase].seconds, streamed.phases[phase].seconds);
      EXPECT_TRUE(kept.phases[phase].total_split == streamed.phases[phase].total_split);
    }
    EXPECT_EQ(kept.cycle.cycles, streamed.cycle.cycles);
    // The periods of the kept run add up to it.
    PeriodCutter cutter(log, end, 600);
    std::size_t vehicles = 0, failures = 0;
    WideInteger delay = 0;
    for (PeriodFigures period; cutter.Next(&period);) {
      vehicles += period.all.vehicles;
      failures += period.all.split_failures;
      delay += period.all.total_delay;
    }
    EXPECT_EQ(kept.all.vehicles, vehicles);
    EXPECT_EQ(kept.all.split_failures, failures);
    // Each period's total is rounded to the second on its own, by half a second at most.
    const WideInteger apart = kept.all.total_delay - delay;
    EXPECT_TRUE(2 * (apart < 0 ? -apart : apart) <= static_cast<WideInteger>(cutter.Count()));
  }
}

}  // namespace
}  // namespace junctra::tools
