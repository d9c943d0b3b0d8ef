#include "tools/lib/text/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

namespace junctra::tools {

namespace {

std::string Digits(WideUnsigned value) {
  char digits[40];  // 2^128 has 39 digits
  char* first = std::end(digits);
  do {
    *--first = static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  } while (value != 0);
  return std::string(first, std::end(digits));
}

// Adds one to the decimal number `units`, carrying.
void AddOneUnit(std::string* units) {
  std::size_t at = units->size();
  while (at > 0 && (*units)[at - 1] == '9') (*units)[--at] = '0';
  if (at == 0) {
    units->insert(units->begin(), '1');
  } else {
    ++(*units)[at - 1];
  }
}

// `units` hundredths (for places 2) and so on, as "I.FF", with a sign unless it is zero.
std::string Place(bool negative, const std::string& units, int places) {
  const std::size_t fraction = static_cast<std::size_t>(places);
  // The digits with the zeros that put one before the point.
  const std::size_t width = std::max(units.size(), fraction + 1);
  const std::size_t padding = width - units.size();
  const bool zero = units.find_first_not_of('0') == std::string::npos;
  std::string text;
  text.reserve(width + 2);
  if (negative && !zero) text += '-';
  for (std::size_t digit = 0; digit < width; ++digit) {
    if (digit == width - fraction) text += '.';
    text += digit < padding ? '0' : units[digit - padding];
  }
  return text;
}

}  // namespace

std::string FormatQuotient(WideInteger numerator, unsigned long long denominator, int places) {
  const bool negative = numerator < 0;
  const WideUnsigned magnitude = negative ? WideUnsigned(0) - static_cast<WideUnsigned>(numerator)
                                          : static_cast<WideUnsigned>(numerator);
  // Long division, one decimal place at a time, then one more to round: no product can
  // outgrow 128 bits, however large the numerator.
  WideUnsigned whole = magnitude / denominator;
  WideUnsigned remainder = magnitude % denominator;
  std::string units = Digits(whole);
  for (int place = 0; place < places; ++place) {
    remainder *= 10;
    units += static_cast<char>('0' + static_cast<int>(remainder / denominator));
    remainder %= denominator;
  }
  // Halves go away from zero: round up when twice the remainder reaches the denominator.
  if (remainder * 2 >= denominator) AddOneUnit(&units);
  return Place(negative, units, places);
}

namespace {

// The powers of ten up to 10^22, the most that a 53-bit mantissa times it keeps within
// 127 bits.
constexpr int kMostExactPlaces = 22;

WideUnsigned PowerOfTen(int exponent) {
  WideUnsigned power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

// |value| * 10^places rounded to a whole number, halves away from zero, from the exact
// binary value, in integer arithmetic: for the values whose mantissa times 10^places fits
// in 128 bits, without printing their long expansion. False for the others.
bool ExactUnits(double value, int places, WideUnsigned* units) {
  if (places > kMostExactPlaces || !std::isfinite(value)) return false;
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);
  // |value| = mantissa * 2^(exponent - 53), the mantissa a whole number below 2^53.
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int shift = 53 - exponent;
  if (mantissa == 0 || shift >= 128) {
    *units = 0;  // below 2^-75, far below the last place shown
  } else if (shift <= 0) {
    // A whole number: its digits, while they fit.
    if (-shift > 127 - 53 - 4 * places) return false;
    *units = (static_cast<WideUnsigned>(mantissa) << -shift) * PowerOfTen(places);
  } else {
    const WideUnsigned scaled = static_cast<WideUnsigned>(mantissa) * PowerOfTen(places);
    *units = scaled >> shift;
    // Halves away from zero: round up when the rest is at least half a unit.
    const WideUnsigned rest = scaled - (*units << shift);
    if (rest >= (static_cast<WideUnsigned>(1) << (shift - 1))) ++*units;
  }
  return true;
}

}  // namespace

std::string FormatDouble(double value, int places) {
  WideUnsigned exact = 0;
  if (ExactUnits(value, places, &exact)) return Place(value < 0, Digits(exact), places);
  // A double is m * 2^e exactly; its decimal expansion ends after -e places when e < 0.
  // glibc's printf writes exact digits, so the expansion to one place beyond the last
  // shown, and whether anything follows, tell the exact rounding.
  int exponent = 0;
  std::frexp(value, &exponent);
  const int exact_places = std::max(places + 1, 53 - exponent);
  std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, "%.*f", exact_places, value)),
                   '\0');
  std::snprintf(text.data(), text.size() + 1, "%.*f", exact_places, value);
  const bool negative = text[0] == '-';
  const std::size_t point = text.find('.');
  const std::string integer = text.substr(negative ? 1 : 0, point - (negative ? 1 : 0));
  const std::string fraction = text.substr(point + 1);
  std::string units = integer + fraction.substr(0, static_cast<std::size_t>(places));
  // The digit after the last shown decides: 5 or more is at least half a unit.
  if (fraction[static_cast<std::size_t>(places)] >= '5') AddOneUnit(&units);
  return Place(negative, units, places);
}

std::string FormatNearestDecimal(double value, int places) {
  // The shortest digits that read back as `value`, in fixed notation: at most 17
  // significant digits, and the zeros of the magnitude.
  char digits[400];
  const std::to_chars_result written =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
  const std::string text(digits, written.ptr);
  const bool negative = text[0] == '-';
  const std::size_t start = negative ? 1 : 0;
  const std::size_t point = std::min(text.find('.'), text.size());
  std::string fraction = point < text.size() ? text.substr(point + 1) : std::string();
  fraction.resize(std::max(fraction.size(), static_cast<std::size_t>(places) + 1), '0');
  std::string units =
      text.substr(start, point - start) + fraction.substr(0, static_cast<std::size_t>(places));
  if (fraction[static_cast<std::size_t>(places)] >= '5') AddOneUnit(&units);
  return Place(negative, units, places);
}

std::string FormatShortDecimal(double value) {
  // The usual case, a figure of a drawing, in 64 bits and one buffer.
  WideUnsigned units = 0;
  if (ExactUnits(value, 2, &units) && units < (static_cast<WideUnsigned>(1) << 63)) {
    std::uint64_t whole = static_cast<std::uint64_t>(units) / 100;
    const int hundredths = static_cast<int>(static_cast<std::uint64_t>(units) % 100);
    char text[32];
    char* end = std::end(text);
    char* first = end;
    if (hundredths != 0) {
      if (hundredths % 10 != 0) *--first = static_cast<char>('0' + hundredths % 10);
      *--first = static_cast<char>('0' + hundredths / 10);
      *--first = '.';
    }
    do {
      *--first = static_cast<char>('0' + whole % 10);
      whole /= 10;
    } while (whole != 0);
    if (value < 0 && units != 0) *--first = '-';
    return std::string(first, end);
  }
  std::string number = FormatDouble(value, 2);
  while (number.back() == '0') number.pop_back();
  if (number.back() == '.') number.pop_back();
  return number;
}

}  // namespace junctra::tools
