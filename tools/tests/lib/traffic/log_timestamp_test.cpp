#include "tools/lib/traffic/event_log.h"

#include <gtest/gtest.h>

namespace junctra::tools {
namespace {

TEST(EventLogTest, DaysFromCivilCountsTheGregorianCalendar) {
  const struct {
    long long year;
    int month;
    int day;
    long long days;
  } kCases[] = {{1970, 1, 1, 0},        {1969, 12, 31, -1}, {2000, 2, 29, 11016},
                {2026, 12, 22, 20809},  {1, 1, 1, -719162}, {0, 3, 1, -719468},
                {9999, 12, 31, 2932896}};
  for (const auto& c : kCases) {
    EXPECT_EQ(DaysFromCivil(c.year, c.month, c.day), c.days)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(EventLogTest, ReadsTheLogsTimestamps) {
  constexpr long long kDay = 20809LL * 86400 * 1000000;  // 2026-12-22
  const struct {
    const char* text;
    long long microseconds;
  } kCases[] = {{"2026-12-22 07:00:00", kDay + 25200LL * 1000000},
                {"2026-12-22T07:00:00.1", kDay + 25200LL * 1000000 + 100000},
                {"2026-12-22 23:59:59.9999999", kDay + 86399LL * 1000000 + 999999},
                {" 2024-02-29 00:00:00 ", 19782LL * 86400 * 1000000}};
  for (const auto& c : kCases) {
    long long microseconds = -1;
    EXPECT_TRUE(ParseLogTimestamp(c.text, false, &microseconds)) << c.text;
    EXPECT_EQ(microseconds, c.microseconds) << c.text;
  }
  long long midnight = -1;
  EXPECT_TRUE(ParseLogTimestamp("2026-12-22", true, &midnight));
  EXPECT_EQ(midnight, kDay);
}

TEST(EventLogTest, RejectsWhatIsNoTimestamp) {
  for (const char* text :
       {"", "2026-12-22", "2026-12-22 7:00:00", "2026-12-22 24:00:00", "2026-12-22 07:60:00",
        "2026-12-22 07:00:60", "2026-13-01 00:00:00", "2026-00-01 00:00:00", "2100-02-29 00:00:00",
        "2026-04-31 00:00:00", "2026-12-22 07:00:00.", "2026-12-22 07:00:00.1x",
        "2026-12-22 07:00:00Z", "2026/12/22 07:00:00", "22-12-2026 07:00:00",
        "2026-12-22  07:00:00", "12/22/2026 7:00:00 AM"}) {
    long long microseconds = 7;
    EXPECT_FALSE(ParseLogTimestamp(text, false, &microseconds)) << text;
    EXPECT_EQ(microseconds, 7) << text;
  }
}

}  // namespace
}  // namespace junctra::tools
