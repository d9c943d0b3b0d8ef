// The queue at a stop line on small hand-made cases, its delays worked out in the comments.
// At 1900 vehicles an hour a lane, vehicles leave 1.894736... s apart: the k-th of a run
// of departures leaves floor(k * 3600000 / 1900) ms after its first.
#include "tools/lib/figures/stop_line_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/siglist.h"

namespace junctra::tools {
namespace {

// What the queue told, in delay units (milliseconds at one tick a second).
class Record : public StopLineQueue::Listener {
 public:
  void Joined(WideInteger time, std::size_t length) override {
    Check(time);
    if (length > longest) {
      longest = length;
      longest_at = static_cast<long long>(time);
    }
  }
  void Left(WideInteger time, std::size_t) override { Check(time); }
  void Delayed(std::size_t tag, WideInteger delay, bool served) override {
    tags.push_back(tag);
    delays.push_back(static_cast<long long>(delay));
    if (!served) ++unserved;
  }
  void SplitFailure(long long) override { ++split_failures; }
  // Changes of the queue's length come in order of time.
  void Check(WideInteger time) {
    EXPECT_GE(time, last_change);
    last_change = time;
  }

  std::vector<std::size_t> tags;
  std::vector<long long> delays;
  std::size_t unserved = 0;
  std::size_t split_failures = 0;
  std::size_t longest = 0;
  long long longest_at = 0;
  WideInteger last_change = 0;
};

// A signal shown (G, A and R steady green, amber and red; g, a and r flashing) or, for
// 'v', a vehicle arriving.
struct Step {
  long long time;
  char what;
};

SignalSetting Setting(char what) {
  switch (what) {
    case 'G':
      return SignalFace::sf_green;
    case 'A':
      return SignalFace::sf_amber;
    case 'g':
      return SignalFace::sf_flash_green;
    case 'a':
      return SignalFace::sf_flash_amber;
    case 'r':
      return SignalFace::sf_flash_red;
    default:
      return SignalFace::sf_red;
  }
}

TEST(StopLineQueueTest, VehiclesLeaveInOrderWhileTheStreamMayGo) {
  const struct {
    const char* name;
    long long lanes;
    std::vector<Step> steps;
    long long end;
    std::vector<long long> delays;  // in arrival order, ms
    std::size_t unserved;
    std::size_t split_failures;
    std::size_t longest;
    long long longest_at;  // ms
  } kCases[] = {
      {"a queue longer than its green: two leave from 12 s, two wait for the next green",
       1,
       {{0, 'R'}, {1, 'v'}, {2, 'v'}, {3, 'v'}, {4, 'v'}, {10, 'G'}, {15, 'R'}, {30, 'G'}},
       40,
       {12000 - 1000, 13894 - 2000, 32000 - 3000, 33894 - 4000},
       0,
       1,
       4,
       4000},
      {"on green with nobody ahead a vehicle leaves at once, but a headway after the last",
       1,
       {{0, 'G'}, {5, 'v'}, {6, 'v'}, {9, 'v'}},
       20,
       {0, 5000 + 1894 - 6000, 0},
       0,
       0,
       1,
       6000},
      {"on green behind a queue a vehicle waits its turn",
       1,
       {{0, 'R'}, {1, 'v'}, {2, 'v'}, {10, 'G'}, {11, 'v'}},
       30,
       {11000, 11894, 12000 + 3789 - 11000},
       0,
       0,
       3,
       11000},
      {"an amber after a green serves until 2 s before its end",
       1,
       {{0, 'G'},
        {0, 'v'},
        {0, 'v'},
        {0, 'v'},
        {0, 'v'},
        {0, 'v'},
        {4, 'A'},
        {7, 'v'},
        {8, 'R'},
        {20, 'G'}},
       30,
       // 0, 1.894, 3.789 and 5.684 s are before 6; the fifth and the one at 7 leave from 22.
       {0, 1894, 3789, 5684, 22000, 22000 + 1894 - 7000},
       0,
       1,
       4,
       0},
      {"an amber shorter than the clearance lost time takes nothing from the green",
       1,
       {{0, 'G'}, {0, 'v'}, {0, 'v'}, {0, 'v'}, {3, 'A'}, {4, 'R'}, {10, 'G'}},
       20,
       {0, 1894, 12000},
       0,
       1,
       2,
       0},
      {"an amber after a red holds the vehicles",
       1,
       {{0, 'R'}, {2, 'A'}, {3, 'v'}, {6, 'R'}, {8, 'G'}},
       20,
       {10000 - 3000},
       0,
       0,
       1,
       3000},
      {"flashing signals let vehicles go as green does; the first after a red loses 2 s",
       1,
       {{0, 'a'}, {3, 'v'}, {5, 'r'}, {6, 'v'}, {10, 'R'}, {12, 'v'}, {20, 'g'}, {25, 'v'}},
       30,
       {0, 0, 22000 - 12000, 0},
       0,
       0,
       1,
       12000},
      {"two lanes halve the headway",
       2,
       {{0, 'R'}, {1, 'v'}, {2, 'v'}, {3, 'v'}, {10, 'G'}},
       20,
       {12000 - 1000, 12947 - 2000, 13894 - 3000},
       0,
       0,
       3,
       3000},
      {"a vehicle never served counts its delay up to the run's end",
       1,
       {{0, 'G'}, {5, 'R'}, {6, 'v'}},
       20,
       {14000},
       1,
       0,
       1,
       6000},
      {"a green showing at the run's end is no split failure",
       1,
       {{0, 'R'}, {1, 'v'}, {2, 'v'}, {10, 'G'}},
       13,
       {12000 - 1000, 13000 - 2000},
       1,
       0,
       2,
       2000},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    StreamQueueSettings settings;
    settings.lanes = test.lanes;
    Record record;
    StopLineQueue queue(settings, 1, &record);
    std::size_t tag = 0;
    for (const Step& step : test.steps) {
      if (step.what == 'v') {
        queue.Arrive(step.time, tag++);
      } else {
        queue.Show(step.time, Setting(step.what));
      }
    }
    queue.Finish(test.end);
    EXPECT_EQ(test.delays, record.delays);
    EXPECT_EQ(test.unserved, record.unserved);
    EXPECT_EQ(test.split_failures, record.split_failures);
    EXPECT_EQ(test.longest, record.longest);
    EXPECT_EQ(test.longest_at, record.longest_at);
    std::size_t oldest = 0;
    EXPECT_FALSE(queue.Oldest(&oldest));
  }
}

TEST(StopLineQueueTest, LostTimesAndSaturationFlowComeFromTheSettings) {
  StreamQueueSettings settings;
  settings.saturation_flow = 1800;  // a headway of 2 s
  settings.start_up_lost_time = 3.5;
  settings.clearance_lost_time = 0;
  Record record;
  // Tenths of a second: the green at 10 s, the amber at 14 s, the red at 16 s.
  StopLineQueue queue(settings, 10, &record);
  queue.Show(0, SignalFace::sf_red);
  for (int vehicle = 0; vehicle < 4; ++vehicle) queue.Arrive(10 + vehicle, vehicle);
  queue.Show(100, SignalFace::sf_green);
  queue.Show(140, SignalFace::sf_amber);
  queue.Show(160, SignalFace::sf_red);
  queue.Finish(200);
  // They leave at 13.5, 15.5 s; the third would leave at 17.5, after the amber's end.
  EXPECT_EQ((std::vector<long long>{(135 - 10) * 1000, (155 - 11) * 1000, (200 - 12) * 1000,
                                    (200 - 13) * 1000}),
            record.delays);
  EXPECT_EQ(2u, record.unserved);
  EXPECT_EQ(1u, record.split_failures);
}

TEST(StopLineQueueTest, ALongRunOfDeparturesKeepsEachOnItsExactMultipleOfAHeadway) {
  // Headways of whole milliseconds and parts that add up over thousands of departures.
  const struct {
    long long saturation_flow;
    long long lanes;
  } cases[] = {{1900, 3}, {1777, 1}, {1800, 1}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.saturation_flow);
    StreamQueueSettings settings;
    settings.saturation_flow = test.saturation_flow;
    settings.lanes = test.lanes;
    settings.start_up_lost_time = 2;
    settings.clearance_lost_time = 0;
    Record record;
    StopLineQueue queue(settings, 1, &record);
    const long long vehicles = 20000;
    queue.Show(0, SignalFace::sf_red);
    for (long long vehicle = 0; vehicle < vehicles; ++vehicle) queue.Arrive(1, 0);
    queue.Show(2, SignalFace::sf_green);
    queue.Show(1000000, SignalFace::sf_red);
    queue.Finish(1000001);
    ASSERT_EQ(static_cast<std::size_t>(vehicles), record.delays.size());
    const WideInteger headways = static_cast<WideInteger>(3600) * 1000;
    const long long per_hour = test.saturation_flow * test.lanes;
    bool all_exact = true;
    for (long long k = 0; k < vehicles && all_exact; ++k) {
      // The green at 2 s, the first leaves 2 s later; the vehicles came at 1 s.
      const long long expected = static_cast<long long>(4000 + k * headways / per_hour - 1000);
      all_exact = expected == record.delays[static_cast<std::size_t>(k)];
      EXPECT_EQ(expected, record.delays[static_cast<std::size_t>(k)]) << "departure " << k;
    }
    EXPECT_EQ(0u, record.unserved);
  }
}

}  // namespace
}  // namespace junctra::tools
