#ifndef JUNCTRA_TOOLS_LIB_TEXT_CLOCK_TIME_H
#define JUNCTRA_TOOLS_LIB_TEXT_CLOCK_TIME_H

#include <string>

namespace junctra::tools {

// Times of day as the tools take and show them: whole seconds ("5400"), "hh:mm" ("1:30")
// or "hh:mm:ss" ("1:30:00"). Hours may exceed 23 (a run or a demand may last days);
// minutes and seconds after a colon are two digits below 60.

// The largest time the tools accept: what junctra's clock can reach without overflow.
constexpr long long kLatestClockTime = 9223372036854775807LL;

// Reads `text`, all of it, as one of the three forms. False, leaving *seconds alone,
// when it is none of them or beyond kLatestClockTime.
bool ParseClockTime(const std::string& text, long long* seconds);

// "h:mm" when `with_seconds` is false (seconds dropped), else "h:mm:ss". Hours are not
// padded. `seconds` must not be negative.
std::string FormatClockTime(long long seconds, bool with_seconds);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_TEXT_CLOCK_TIME_H
