/*
 * Reads the text forms of a log's times into microseconds and does the calendar arithmetic behind
 * them. LogTimestampReader::Read trims the text and picks one of three readers: the epoch number
 * when a unit is set, else the year-first form when the fifth character is a dash, else the
 * month-first form. Each reader moves a Cursor along the text piece by piece and writes its result
 * after the whole text has matched, so a failure leaves the caller's value alone. ParseWindowEnd
 * tries a date alone before it falls back on these readers.
 */
#include "tools/lib/traffic/log_timestamp.h"

namespace junctra::tools {

namespace {

constexpr long long kDayMicroseconds = 86400 * kMicrosecondsPerSecond;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A reading position in a timestamp.
class Cursor {
 public:
  // Holds a view, so the text must outlive the cursor. A failed call may leave the position
  // partway through a number, which is why the readers give up at the first false.
  explicit Cursor(std::string_view text) : f_text(text) {}

  bool AtEnd() const { return f_at == f_text.size(); }
  // The null character at the end is neither a digit nor a separator, so callers can test the next
  // character without asking for the end first.
  char Peek() const { return AtEnd() ? '\0' : f_text[f_at]; }

  // Exactly `count` digits.
  bool Digits(int count, long long* value) {
    long long result = 0;
    for (int i = 0; i < count; ++i, ++f_at) {
      if (AtEnd() || !IsDigit(f_text[f_at])) return false;
      result = result * 10 + (f_text[f_at] - '0');
    }
    *value = result;
    return true;
  }
  // One digit, or two.
  bool OneOrTwoDigits(long long* value) {
    if (!Digits(1, value)) return false;
    if (IsDigit(Peek())) *value = *value * 10 + (f_text[f_at++] - '0');
    return true;
  }
  bool Separator(char c) {
    if (Peek() != c || AtEnd()) return false;
    ++f_at;
    return true;
  }
  bool SeparatorOf(const char* allowed) {
    for (const char* c = allowed; *c; ++c) {
      if (Separator(*c)) return true;
    }
    return false;
  }
  // ".DIGITS", read to the microsecond; nothing when no point follows.
  bool Fraction(long long* microseconds) {
    *microseconds = 0;
    if (!Separator('.')) return true;
    if (!IsDigit(Peek())) return false;
    // The first digit counts 100000 microseconds, the next 10000, and so on. After six digits the
    // scale is 0, so further digits are passed over without effect: ".1234567" gives 123456.
    for (long long scale = kMicrosecondsPerSecond / 10; IsDigit(Peek()); ++f_at, scale /= 10)
      *microseconds += (f_text[f_at] - '0') * scale;
    return true;
  }
  // The letters of `word` without regard to case.
  bool Word(const char* word) {
    std::size_t at = f_at;
    for (const char* c = word; *c; ++c, ++at) {
      // Setting bit 0x20 turns an ASCII capital into its small letter, so both cases match. The
      // position moves after the last letter has matched, which lets UsTimestamp try "PM" and then
      // "AM" from the same place.
      if (at == f_text.size() || (f_text[at] | 0x20) != (*c | 0x20)) return false;
    }
    f_at = at;
    return true;
  }

 private:
  std::string_view f_text;
  std::size_t f_at = 0;
};

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool IsLeapYear(long long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(long long year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The midnight of a date on the calendar, or false.
bool Midnight(long long year, long long month, long long day, long long* microseconds) {
  // The month is tested before DaysInMonth uses it as a table index, so the order of these
  // conditions matters.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, static_cast<int>(month)))
    return false;
  *microseconds =
      DaysFromCivil(year, static_cast<int>(month), static_cast<int>(day)) * kDayMicroseconds;
  return true;
}

bool IsoDate(Cursor* cursor, long long* midnight) {
  long long year = 0, month = 0, day = 0;
  return cursor->Digits(4, &year) && cursor->Separator('-') && cursor->Digits(2, &month) &&
         cursor->Separator('-') && cursor->Digits(2, &day) && Midnight(year, month, day, midnight);
}

bool UsDate(Cursor* cursor, long long* midnight) {
  long long year = 0, month = 0, day = 0;
  return cursor->OneOrTwoDigits(&month) && cursor->Separator('/') && cursor->OneOrTwoDigits(&day) &&
         cursor->Separator('/') && cursor->Digits(4, &year) && Midnight(year, month, day, midnight);
}

// ":MM:SS[.f]" after the hour, as microseconds of the day with `hour`.
bool MinutesAndSeconds(Cursor* cursor, long long hour, long long* microseconds) {
  long long minute = 0, second = 0, fraction = 0;
  if (!cursor->Separator(':') || !cursor->Digits(2, &minute) || !cursor->Separator(':') ||
      !cursor->Digits(2, &second) || !cursor->Fraction(&fraction))
    return false;
  // A second of 60, as a leap second is written, is refused too.
  if (minute > 59 || second > 59) return false;
  *microseconds = ((hour * 60 + minute) * 60 + second) * kMicrosecondsPerSecond + fraction;
  return true;
}

// "Z", "+HH:MM" or "-HH:MM": what to add to reach UTC; nothing for none.
bool ZoneOffset(Cursor* cursor, long long* to_utc) {
  *to_utc = 0;
  if (cursor->AtEnd()) return true;
  if (cursor->Separator('Z') || cursor->Separator('z')) return true;
  // The sign is noted before SeparatorOf moves past it.
  const char sign = cursor->Peek();
  long long hours = 0, minutes = 0;
  if (!cursor->SeparatorOf("+-") || !cursor->Digits(2, &hours) || !cursor->Separator(':') ||
      !cursor->Digits(2, &minutes) || hours > 23 || minutes > 59)
    return false;
  // "+02:00" means that the written clock is two hours ahead of UTC, so 7200 s are taken away;
  // "-05:00" adds 18000 s.
  const long long offset = (hours * 60 + minutes) * 60 * kMicrosecondsPerSecond;
  *to_utc = sign == '+' ? -offset : offset;
  return true;
}

bool IsoTimestamp(std::string_view text, LogTimestampReader::Day* day, long long* microseconds) {
  constexpr std::size_t kDateLength = 10;
  long long midnight = 0, hour = 0, time = 0, to_utc = 0;
  // A log's rows share their day by the thousand: the last date read is read once.
  const bool same_day = day && day->known && text.size() > kDateLength &&
                        text.compare(0, kDateLength, day->text, kDateLength) == 0;
  // IsoDate takes exactly ten characters, so starting after them leaves the cursor where a fresh
  // reading of the date would.
  Cursor cursor(same_day ? text.substr(kDateLength) : text);
  if (same_day) {
    midnight = day->midnight;
  } else if (!IsoDate(&cursor, &midnight)) {
    return false;
  } else if (day && text.size() > kDateLength) {
    // The date is kept once it is known to be on the calendar, even if the time after it then
    // fails. The copy has no terminating null, hence the explicit length in the comparison above.
    text.copy(day->text, kDateLength);
    day->midnight = midnight;
    day->known = true;
  }
  if (!cursor.SeparatorOf(" T") || !cursor.Digits(2, &hour) || hour > 23 ||
      !MinutesAndSeconds(&cursor, hour, &time) || !ZoneOffset(&cursor, &to_utc) || !cursor.AtEnd())
    return false;
  *microseconds = midnight + time + to_utc;
  return true;
}

bool UsTimestamp(std::string_view text, long long* microseconds) {
  Cursor cursor(text);
  long long midnight = 0, hour = 0, time = 0;
  // The hour goes in as 0 because its meaning depends on the AM or PM that follows the seconds; it
  // is added at the end.
  if (!UsDate(&cursor, &midnight) || !cursor.Separator(' ') || !cursor.OneOrTwoDigits(&hour) ||
      !MinutesAndSeconds(&cursor, 0, &time))
    return false;
  if (cursor.AtEnd()) {
    if (hour > 23) return false;
  } else {
    // The blank before AM or PM may be missing, so the result is not looked at.
    cursor.Separator(' ');
    const bool pm = cursor.Word("PM");
    if (!pm && !cursor.Word("AM")) return false;
    if (hour < 1 || hour > 12) return false;
    // 12 % 12 is 0, so 12 AM becomes hour 0, 12 PM becomes 12 and 3 PM becomes 15.
    hour = hour % 12 + (pm ? 12 : 0);
  }
  if (!cursor.AtEnd()) return false;
  *microseconds = midnight + hour * 3600 * kMicrosecondsPerSecond + time;
  return true;
}

// Seconds or milliseconds since 1970, at most the end of year 9999.
bool EpochTimestamp(std::string_view text, EpochUnit epoch, long long* microseconds) {
  Cursor cursor(text);
  long long whole = 0;
  int digits = 0;
  while (IsDigit(cursor.Peek())) {
    long long digit = 0;
    cursor.Digits(1, &digit);
    // Fifteen digits fit in a long long, so the sum cannot overflow before the range test below.
    if (++digits > 15) return false;
    whole = whole * 10 + digit;
  }
  long long fraction = 0;  // microseconds of one unit
  if (digits == 0 || !cursor.Fraction(&fraction) || !cursor.AtEnd()) return false;
  // The fraction is in millionths of the unit and is scaled by it: 1500.25 ms gives 1500 * 1000 +
  // 250000 * 1000 / 1000000 = 1500250 microseconds.
  const long long unit = epoch == EpochUnit::kSeconds ? kMicrosecondsPerSecond : 1000;
  const long long latest = DaysFromCivil(10000, 1, 1) * kDayMicroseconds;
  // Divides the limit instead of multiplying the number, since a fifteen-digit count of seconds
  // times 1000000 would overflow.
  if (whole > latest / unit) return false;
  *microseconds = whole * unit + fraction * unit / kMicrosecondsPerSecond;
  return true;
}

}  // namespace

long long FloorDivide(long long value, long long divisor) {
  // C++ rounds a quotient towards zero, so a negative remainder means that it is one too high: -1
  // by 1000000 gives 0 - 1 = -1. The divisor must be positive.
  return value / divisor - (value % divisor < 0 ? 1 : 0);
}

long long DaysFromCivil(long long year, int month, int day) {
  // Counts years from March, so that a leap day ends its year, in eras of 400 years of
  // 146097 days each; 719468 is the day of 1970-01-01 counted from 0000-03-01.
  year -= month <= 2 ? 1 : 0;
  const long long era = FloorDivide(year, 400);
  const long long year_of_era = year - era * 400;
  // Months count from March as 0, and (153 * m + 2) / 5 is the number of days before month m: 155
  // / 5 = 31 for April, 308 / 5 = 61 for May.
  const long long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // For 1970-01-01 the year is 1969, so the era is 4, the year of the era 369 and the day of the
  // year 306. That gives 584388 + 135080 - 719468 = 0.
  return era * 146097 + day_of_era - 719468;
}

bool LogTimestampReader::Read(std::string_view text, long long* microseconds) {
  text = Trimmed(text);
  if (f_epoch != EpochUnit::kNone) return EpochTimestamp(text, f_epoch, microseconds);
  // The month-first form has a digit or a slash at this index, so one character tells the two
  // apart.
  if (text.size() > 4 && text[4] == '-') return IsoTimestamp(text, &f_day, microseconds);
  return UsTimestamp(text, microseconds);
}

bool ParseLogTimestamp(std::string_view text, EpochUnit epoch, long long* microseconds) {
  return LogTimestampReader(epoch).Read(text, microseconds);
}

bool ParseWindowEnd(std::string_view text, EpochUnit epoch, bool is_end, long long* microseconds) {
  const std::string_view trimmed = Trimmed(text);
  long long midnight = 0;
  // Each form gets its own cursor, because a failed IsoDate has moved on: in "12/22/2026" it takes
  // "12" before it meets the slash.
  Cursor iso(trimmed);
  Cursor us(trimmed);
  if ((IsoDate(&iso, &midnight) && iso.AtEnd()) || (UsDate(&us, &midnight) && us.AtEnd())) {
    *microseconds = is_end ? midnight + kDayMicroseconds - 1 : midnight;
    return true;
  }
  // Calendar forms come before the epoch number, so a window can be written as dates for a log
  // that counts seconds or milliseconds.
  if (ParseLogTimestamp(trimmed, EpochUnit::kNone, microseconds)) return true;
  return epoch != EpochUnit::kNone && ParseLogTimestamp(trimmed, epoch, microseconds);
}

std::string TimestampForms(EpochUnit epoch) {
  if (epoch == EpochUnit::kSeconds) return "seconds since 1970-01-01 00:00:00 UTC";
  if (epoch == EpochUnit::kMilliseconds) return "milliseconds since 1970-01-01 00:00:00 UTC";
  return "YYYY-MM-DD HH:MM:SS[.f] with an optional Z or +HH:MM, or MM/DD/YYYY HH:MM:SS[.f] "
         "with an optional AM or PM";
}

}  // namespace junctra::tools
