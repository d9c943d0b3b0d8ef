/*
 * Converts between clock-time text and a count of whole seconds. ParseClockTime walks one position
 * through the text with two helpers, ReadDigits for the leading number and ReadSexagesimal for the
 * colon parts, and stores a result only once the whole text has been accepted. FormatClockTime
 * goes the other way by division and remainder.
 */
#include "tools/lib/text/clock_time.h"

#include <cstdio>

namespace junctra::tools {

namespace {

// Reads a run of decimal digits at text[*at], at least one. False on overflow.
bool ReadDigits(const std::string& text, std::size_t* at, long long* value) {
  const std::size_t start = *at;
  long long result = 0;
  for (; *at < text.size() && text[*at] >= '0' && text[*at] <= '9'; ++*at) {
    const int digit = text[*at] - '0';
    // Tested before multiplying, since signed overflow is undefined. With result
    // 922337203685477580 a digit 7 gives exactly the limit and passes, while 8 lowers the bound to
    // 922337203685477579 and fails.
    if (result > (kLatestClockTime - digit) / 10) return false;
    result = result * 10 + digit;
  }
  *value = result;
  return *at > start;
}

// Reads ":NN" with NN two digits below 60.
bool ReadSexagesimal(const std::string& text, std::size_t* at, long long* value) {
  if (*at + 3 > text.size() || text[*at] != ':') return false;
  const char tens = text[*at + 1];
  const char units = text[*at + 2];
  if (tens < '0' || tens > '5' || units < '0' || units > '9') return false;
  *value = (tens - '0') * 10 + (units - '0');
  *at += 3;
  return true;
}

}  // namespace

bool ParseClockTime(const std::string& text, long long* seconds) {
  std::size_t at = 0;
  long long first = 0;
  if (!ReadDigits(text, &at, &first)) return false;
  if (at == text.size()) {
    *seconds = first;
    return true;
  }
  long long minutes = 0;
  long long rest = 0;
  if (!ReadSexagesimal(text, &at, &minutes)) return false;
  if (at < text.size() && !ReadSexagesimal(text, &at, &rest)) return false;
  if (at != text.size()) return false;
  // Rearranged so that the hours are never multiplied before they are known to fit.
  if (first > (kLatestClockTime - minutes * 60 - rest) / 3600) return false;
  *seconds = first * 3600 + minutes * 60 + rest;
  return true;
}

std::string FormatClockTime(long long seconds, bool with_seconds) {
  char text[40];
  if (with_seconds) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 3600, seconds / 60 % 60);
  }
  return text;
}

}  // namespace junctra::tools
