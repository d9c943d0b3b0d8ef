// The report's figures on small runs whose numbers are worked out by hand in the comments.
#include "tools/lib/figures/run_figures.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "code/outfmt.h"
#include "code/siglist.h"
#include "tools/lib/figures/figure_writers.h"
#include "tools/lib/input/plan_reader.h"
#include "tools/lib/input/run_reader.h"
#include "tools/lib/input/scenario_reader.h"
#include "tools/tests/support/read_run.h"

namespace junctra::tools {
namespace {

const long long kEnd = 50;
const long long kLatest = 9223372036854775807LL;

std::vector<ScenarioRecord> ReadRecords(const std::string& text) {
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

// Every period that a cutter hands out.
std::vector<PeriodFigures> Cut(const RunLog& log, long long end, long long length) {
  PeriodCutter cutter(log, end, length);
  std::vector<PeriodFigures> periods;
  for (PeriodFigures period; cutter.Next(&period);) periods.push_back(period);
  EXPECT_EQ(cutter.Count(), periods.size());
  return periods;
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

}  // namespace
}  // namespace junctra::tools
