#ifndef JUNCTRA_TOOLS_LIB_TEXT_DECIMAL_H
#define JUNCTRA_TOOLS_LIB_TEXT_DECIMAL_H

#include <climits>
#include <string>

namespace junctra::tools {

// Figures written as decimals, with one rounding rule for every tool and format: the
// exact value is rounded to the places shown, halves away from zero (what a spreadsheet's
// ROUND does), so that 15.65 shows as 15.7 and -15.65 as -15.7 whatever binary fraction
// comes nearest. "-0.0" is never written: a value that rounds to zero is "0.0".

// 128-bit integers, for sums of figures that outgrow 64 bits (a wait can last up to the
// latest second junctra's clock shows). __extension__ keeps -Wpedantic quiet about them.
__extension__ typedef __int128 WideInteger;
__extension__ typedef unsigned __int128 WideUnsigned;

// `dividend / divisor`, truncated toward zero as `/` truncates, for a `divisor` above 0: in
// 64 bits when the dividend fits in them, as the figures of any real run do, since a
// 128-bit division is a call into the compiler's library.
inline WideInteger DivideWide(WideInteger dividend, long long divisor) {
  if (dividend >= LLONG_MIN && dividend <= LLONG_MAX) {
    return static_cast<long long>(dividend) / divisor;
  }
  return dividend / divisor;
}

// `numerator / denominator` to `places` decimals (0 to 30), worked out exactly: a mean of
// whole seconds is the quotient of two integers. `denominator` must be above 0.
std::string FormatQuotient(WideInteger numerator, unsigned long long denominator, int places);

// The exact binary value of `value`, finite, to `places` decimals (0 to 30): for a figure
// that is itself a double, such as a standard deviation. Only values whose binary
// fraction is a decimal tie round differently from printf's ties-to-even.
std::string FormatDouble(double value, int places);

// `value`, finite, taken as the decimal it stands for and rounded to `places` (0 to 30):
// the shortest decimal that reads back as `value` (the digits JSON writes), halves away
// from zero. For a figure that is the double nearest an exact quotient (a mean of whole
// seconds over a run), this is FormatQuotient's rounding of that quotient, so that 15.65
// shows as 15.7 however its double falls: they differ only for a quotient that lies within
// a part in 10^16 of a half without being one.
std::string FormatNearestDecimal(double value, int places);

// `value`, finite, rounded as FormatDouble rounds it to two decimals, without trailing
// zeros or a point left alone: "12", "3.5", "0.25", "0". Any magnitude is written in full.
std::string FormatShortDecimal(double value);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_TEXT_DECIMAL_H
