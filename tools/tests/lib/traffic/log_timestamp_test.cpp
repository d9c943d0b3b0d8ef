/*
 * Checks how the text of a log's time column, and of a window's ends, becomes microseconds since
 * 1970-01-01. DaysFromCivil gives the day count under the calendar dates, ParseLogTimestamp reads
 * a full timestamp or an epoch number, and ParseWindowEnd also takes a date alone. The tables hold
 * accepted forms, refused forms and the values at the edges of a day.
 */
#include "tools/lib/traffic/log_timestamp.h"

#include <gtest/gtest.h>

namespace junctra::tools {
namespace {

constexpr long long kSecond = 1000000;
constexpr long long kDay = 86400 * kSecond;
// 20809 is the day count of 2026-12-22, which the first test checks against DaysFromCivil.
constexpr long long k20261222 = 20809 * kDay;

TEST(LogTimestampTest, DaysFromCivilCountsTheGregorianCalendar) {
  // Days before 1970 are negative and year 0 is valid. From 0-03-01 to 1-01-01 are 306 days, which
  // is the difference between -719468 and -719162.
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

TEST(LogTimestampTest, ReadsEveryFormOnOneClock) {
  // 07:00 on 2026-12-22, the moment most rows are built from. As an epoch number it is 20809 *
  // 86400 + 25200 = 1797922800 s. Digits past the microsecond are cut, not rounded: .9999999 gives
  // 999999 and stays within its day.
  const long long seven = k20261222 + 7 * 3600 * kSecond;
  const struct {
    const char* text;
    EpochUnit epoch;
    long long microseconds;
  } kCases[] = {
      {"2026-12-22 07:00:00", EpochUnit::kNone, seven},
      {"2026-12-22T07:00:00.1", EpochUnit::kNone, seven + 100000},
      {"2026-12-22 23:59:59.9999999", EpochUnit::kNone, k20261222 + 86399 * kSecond + 999999},
      {" 2024-02-29 00:00:00 ", EpochUnit::kNone, 19782 * kDay},
      {"2000-02-29 00:00:00", EpochUnit::kNone, 11016 * kDay},
      // A zone moves the time to UTC: 07:00 at +02:00 is 05:00 UTC.
      {"2026-12-22T07:00:00Z", EpochUnit::kNone, seven},
      {"2026-12-22 07:00:00.5+02:00", EpochUnit::kNone, seven - 2 * 3600 * kSecond + 500000},
      {"2026-12-22T07:00:00-05:30", EpochUnit::kNone, seven + 19800 * kSecond},
      {"2026-12-22 00:30:00+01:00", EpochUnit::kNone, k20261222 - 1800 * kSecond},
      // The US form, with or without AM or PM, padded or not.
      {"12/22/2026 07:00:00", EpochUnit::kNone, seven},
      {"12/22/2026 7:00:00 AM", EpochUnit::kNone, seven},
      {"12/22/2026 07:00:00.1 pm", EpochUnit::kNone, seven + 12 * 3600 * kSecond + 100000},
      {"12/22/2026 12:00:00 AM", EpochUnit::kNone, k20261222},
      {"12/22/2026 12:00:00PM", EpochUnit::kNone, k20261222 + 12 * 3600 * kSecond},
      {"4/5/2024 13:00:00", EpochUnit::kNone, 19818 * kDay + 13 * 3600 * kSecond},
      // Epoch numbers, by the option only.
      {"1797922800", EpochUnit::kSeconds, seven},
      {"1797922800.25", EpochUnit::kSeconds, seven + 250000},
      {"1797922800100", EpochUnit::kMilliseconds, seven + 100000},
      {"1797922800100.5", EpochUnit::kMilliseconds, seven + 100500},
  };
  for (const auto& c : kCases) {
    // No expected value is negative, so a result that was never written cannot match.
    long long microseconds = -1;
    EXPECT_TRUE(ParseLogTimestamp(c.text, c.epoch, &microseconds)) << c.text;
    EXPECT_EQ(microseconds, c.microseconds) << c.text;
  }
}

TEST(LogTimestampTest, RejectsWhatIsNoTimestamp) {
  // Many rows differ from an accepted form in one detail: a one-digit hour is refused in the ISO
  // form but read in the US form, and 1900 and 2100 are no leap years though 2000 is. The 16 nines
  // in milliseconds would be about 1e19 microseconds, beyond the 9.2e18 a long long holds.
  const struct {
    const char* text;
    EpochUnit epoch;
  } kCases[] = {
      {"", EpochUnit::kNone},
      {"2026-12-22", EpochUnit::kNone},
      {"2026-12-22 7:00:00", EpochUnit::kNone},
      {"2026-12-22 24:00:00", EpochUnit::kNone},
      {"2026-12-22 07:60:00", EpochUnit::kNone},
      {"2026-12-22 07:00:60", EpochUnit::kNone},
      {"2026-13-01 00:00:00", EpochUnit::kNone},
      {"2026-00-01 00:00:00", EpochUnit::kNone},
      {"1900-02-29 00:00:00", EpochUnit::kNone},
      {"2100-02-29 00:00:00", EpochUnit::kNone},
      {"2026-04-31 00:00:00", EpochUnit::kNone},
      {"2026-12-22 07:00:00.", EpochUnit::kNone},
      {"2026-12-22 07:00:00.1x", EpochUnit::kNone},
      {"2026-12-22 07:00:00+24:00", EpochUnit::kNone},
      {"2026-12-22 07:00:00+0200", EpochUnit::kNone},
      {"2026-12-22 07:00:00 Z", EpochUnit::kNone},
      {"2026/12/22 07:00:00", EpochUnit::kNone},
      {"22-12-2026 07:00:00", EpochUnit::kNone},
      {"2026-12-22  07:00:00", EpochUnit::kNone},
      {"12/22/2026 13:00:00 PM", EpochUnit::kNone},
      {"12/22/2026 0:00:00 AM", EpochUnit::kNone},
      {"12/22/2026 24:00:00", EpochUnit::kNone},
      {"12/22/2026 07:00:00 XM", EpochUnit::kNone},
      {"02/30/2026 07:00:00", EpochUnit::kNone},
      {"12/22/26 07:00:00", EpochUnit::kNone},
      {"1797922800", EpochUnit::kNone},
      {"2026-12-22 07:00:00", EpochUnit::kSeconds},
      {"-5", EpochUnit::kSeconds},
      {"1e9", EpochUnit::kSeconds},
      {"9999999999999999", EpochUnit::kMilliseconds},
  };
  for (const auto& c : kCases) {
    // An arbitrary mark: a refused text must leave the caller's value as it was.
    long long microseconds = 7;
    EXPECT_FALSE(ParseLogTimestamp(c.text, c.epoch, &microseconds)) << c.text;
    EXPECT_EQ(microseconds, 7) << c.text;
  }
}

TEST(LogTimestampTest, ADateAloneStartsOrEndsItsDay) {
  // As an end, a date alone means its last microsecond, one day less 1 after midnight. A text with
  // a time of day is taken as it stands, even as an end.
  const struct {
    const char* text;
    bool is_end;
    long long microseconds;
  } kCases[] = {{"2026-12-22", false, k20261222},
                {"2026-12-22", true, k20261222 + kDay - 1},
                {"12/22/2026", true, k20261222 + kDay - 1},
                {"2026-12-22 07:00:00", true, k20261222 + 7 * 3600 * kSecond}};
  for (const auto& c : kCases) {
    long long microseconds = -1;
    EXPECT_TRUE(ParseWindowEnd(c.text, EpochUnit::kNone, c.is_end, &microseconds)) << c.text;
    EXPECT_EQ(microseconds, c.microseconds) << c.text;
  }
  long long epoch = -1;
  EXPECT_TRUE(ParseWindowEnd("1797922800", EpochUnit::kSeconds, false, &epoch));
  EXPECT_EQ(epoch, k20261222 + 7 * 3600 * kSecond);
  // The same digits without a unit are refused, so a bare number is not guessed to be an epoch
  // time.
  EXPECT_FALSE(ParseWindowEnd("1797922800", EpochUnit::kNone, false, &epoch));
}

}  // namespace
}  // namespace junctra::tools
