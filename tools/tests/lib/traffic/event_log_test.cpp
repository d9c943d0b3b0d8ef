#include "tools/lib/traffic/event_log.h"

#include <gtest/gtest.h>

#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

constexpr long long kSecond = 1000000;
constexpr long long k20261222 = 20809LL * 86400 * kSecond;

// The log reader keeps, for one signal and a window, the rows of the codes asked for, in
// time order at the log's full resolution, with their code, parameter and line: what a
// replay of detections and of phase events alike is made from.
TEST(EventLogTest, KeepsTheRowsAskedForInTimeOrderAtFullResolution) {
  ScratchDirectory directory;
  directory.Write("log.csv",
                  "SignalID,Timestamp,EventCode,EventParam\n"
                  "7,2026-12-22 00:00:02.000001,1,4\n"
                  "7,2026-12-22 00:00:01.5,82,9\n"
                  "8,2026-12-22 00:00:01,82,2\n"
                  "7,2026-12-22 00:00:01.5,8,4\n"
                  "7,2026-12-22 00:00:00.9,82,2\n"
                  "7,2026-12-22 00:00:03,10,4\n"
                  "7,2026-12-22 00:00:01,81,2\n"
                  "7,2026-12-22 00:00:02.000002,1,4\n");
  const std::unordered_set<std::uint32_t> channels = {2};
  EventLogQuery query;
  query.signal_given = true;
  query.signal = "7";
  for (int code : {1, 8, 82}) query.codes.set(code);
  query.parameters = &channels;
  query.filtered_codes.set(82);
  query.to_given = true;
  query.to = k20261222 + 2 * kSecond + 1;  // the row at 00:00:02.000001 is on the edge
  EventLog log;
  std::string error;
  ASSERT_TRUE(ReadEventLog(directory.File("log.csv"), query, &log, &error)) << error;
  const struct {
    long long time;
    long long line;
    std::uint32_t parameter;
    int code;
  } kKept[] = {{k20261222 + 900000, 6, 2, 82},
               {k20261222 + 1500000, 5, 4, 8},
               {k20261222 + 2 * kSecond + 1, 2, 4, 1}};
  ASSERT_EQ(log.rows.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(log.rows[i].time, kKept[i].time) << i;
    EXPECT_EQ(log.rows[i].line, kKept[i].line) << i;
    EXPECT_EQ(log.rows[i].parameter, kKept[i].parameter) << i;
    EXPECT_EQ(log.rows[i].code, kKept[i].code) << i;
  }
  EXPECT_EQ(log.from, k20261222);  // the first kept row's second
  EXPECT_EQ(log.counts.read, 8);
  EXPECT_EQ(log.counts.other_signals, 1);
  EXPECT_EQ(log.counts.other_codes, 2);
  EXPECT_EQ(log.counts.unmapped, 1);
  EXPECT_EQ(log.counts.outside, 1);
  EXPECT_EQ(log.counts.kept, 3);
  EXPECT_TRUE(log.several_signals);
}

TEST(EventLogTest, FindsAStrayRowByTheGapItLeaves) {
  const struct {
    std::vector<long long> seconds;
    bool stray;
  } kCases[] = {{{0, 5, 10}, false},
                {{0, 90000}, true},                   // two rows a day apart
                {{0, 3600, 100000}, true},            // the gap is most of the span
                {{0, 90000, 180001, 270002}, false},  // three even gaps: a quiet log
                {{0, 1, 2, 86400}, false}};           // a day exactly
  for (const auto& c : kCases) {
    EventLog log;
    long long line = 2;
    for (long long second : c.seconds) log.rows.push_back({second * kSecond, line++, 0, 82});
    LogGap gap;
    EXPECT_EQ(FindStrayGap(log, &gap), c.stray) << c.seconds.back();
  }
}

}  // namespace
}  // namespace junctra::tools
