#ifndef JUNCTRA_TOOLS_LIB_TRAFFIC_LOG_TIMESTAMP_H
#define JUNCTRA_TOOLS_LIB_TRAFFIC_LOG_TIMESTAMP_H

#include <string>
#include <string_view>

namespace junctra::tools {

// The timestamps of a controller's event log, read as microseconds on one clock: from
// 1970-01-01 00:00:00 of the clock the log is written in. A timestamp with a time zone
// ("Z" or an offset) is moved to UTC; one without is taken as written, the controller's
// local clock, with no zone applied. Fractions of any number of digits are read to the
// microsecond (digits beyond it are dropped).
//
// The forms, with surrounding blanks allowed:
//   YYYY-MM-DD HH:MM:SS[.f][Z|+HH:MM|-HH:MM]   a 'T' accepted for the blank
//   MM/DD/YYYY HH:MM:SS[.f][ AM| PM]          month, day and hour of one or two digits;
//                                             with AM or PM the hour is 1 to 12
//   S[.f] (epoch seconds) or MS[.f] (epoch milliseconds), by the log's EpochUnit
// and for the ends of a window also a date alone, YYYY-MM-DD or MM/DD/YYYY.

// How a log writes its times: as dates and times, or as numbers since 1970 (UTC).
enum class EpochUnit { kNone, kSeconds, kMilliseconds };

// Reads `text` as one of the forms above (epoch numbers only when `epoch` says so).
// False, leaving *microseconds alone, for anything else: years outside 0000 to 9999,
// dates that are not on the calendar and offsets beyond 23:59 included.
bool ParseLogTimestamp(std::string_view text, EpochUnit epoch, long long* microseconds);

// The same reading for the rows of one log, faster: it remembers the last date read.
class LogTimestampReader {
 public:
  explicit LogTimestampReader(EpochUnit epoch) : f_epoch(epoch) {}
  bool Read(std::string_view text, long long* microseconds);

  struct Day {
    bool known = false;
    char text[10] = {};
    long long midnight = 0;
  };

 private:
  EpochUnit f_epoch;
  Day f_day;
};

// The end of a window as the user writes it: a timestamp as ParseLogTimestamp reads it,
// or a date alone. A date alone is its midnight for the start of a window, and the last
// microsecond of the day for its end, so that `--to 2026-12-22` keeps the whole day.
bool ParseWindowEnd(std::string_view text, EpochUnit epoch, bool is_end, long long* microseconds);

// What a timestamp of the log may look like, for a message: "YYYY-MM-DD HH:MM:SS[.f]
// ...", or the epoch number.
std::string TimestampForms(EpochUnit epoch);

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long year, int month, int day);

constexpr long long kMicrosecondsPerSecond = 1000000;

// Divides rounding towards minus infinity.
long long FloorDivide(long long value, long long divisor);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_TRAFFIC_LOG_TIMESTAMP_H
