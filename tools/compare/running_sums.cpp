/*
 * Keeps exact running sums of non-negative doubles, so that the mean and standard deviation drawn
 * from them do not depend on the order of adding or merging. A value is split into an integer and
 * a power of two, its square is taken in 128 bits, and both go through AddScaled, which lines up
 * the powers before it adds. The arithmetic works on vectors of 64-bit words, least significant
 * first, with zero as the empty vector. Rounding waits until a summary is asked for, when Nearest
 * turns an exact quotient into a double.
 */
#include "tools/compare/running_sums.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>

namespace junctra::tools {

namespace {

using Words = std::vector<std::uint64_t>;
__extension__ typedef unsigned __int128 Wide;

// Keeps the top word nonzero, which BitLength and Less rely on: one counts the leading zeros of
// that word, the other takes the longer vector as the greater number.
void Trim(Words* words) {
  while (!words->empty() && words->back() == 0) words->pop_back();
}

std::size_t BitLength(const Words& words) {
  // The early return also keeps back() off an empty vector. For {0, 1}, which is 2^64, the result
  // is 64 + (64 - 63) = 65.
  if (words.empty()) return 0;
  return 64 * (words.size() - 1) + (64 - static_cast<std::size_t>(__builtin_clzll(words.back())));
}

bool Bit(const Words& words, std::size_t bit) {
  const std::size_t word = bit / 64;
  // Bits past the last word read as 0, as if the number went on with zero words.
  return word < words.size() && ((words[word] >> (bit % 64)) & 1) != 0;
}

// True when any bit below `bit` is set.
bool AnyBitBelow(const Words& words, std::size_t bit) {
  for (std::size_t word = 0; word < words.size() && word * 64 < bit; ++word) {
    const std::size_t high = std::min<std::size_t>(64, bit - word * 64);
    // A full word needs its own case, since shifting a 64-bit value by 64 is undefined. With `bit`
    // 70, word 0 is tested whole and word 1 under the mask 0x3f.
    const std::uint64_t mask = high == 64 ? ~0ULL : (1ULL << high) - 1;
    if ((words[word] & mask) != 0) return true;
  }
  return false;
}

Words ShiftLeft(const Words& words, std::size_t bits) {
  if (words.empty()) return words;
  const std::size_t whole = bits / 64;
  const unsigned part = static_cast<unsigned>(bits % 64);
  // One word more than the whole-word shift needs, for the bits pushed out of the top word; Trim
  // drops it when none were.
  Words shifted(words.size() + whole + 1, 0);
  for (std::size_t i = 0; i < words.size(); ++i) {
    shifted[i + whole] |= words[i] << part;
    if (part != 0) shifted[i + whole + 1] |= words[i] >> (64 - part);
  }
  Trim(&shifted);
  return shifted;
}

Words ShiftRight(const Words& words, std::size_t bits) {
  const std::size_t whole = bits / 64;
  if (whole >= words.size()) return Words();
  const unsigned part = static_cast<unsigned>(bits % 64);
  Words shifted(words.size() - whole, 0);
  for (std::size_t i = 0; i < shifted.size(); ++i) {
    shifted[i] = words[i + whole] >> part;
    // With `part` 0 the shift below would be by 64, which is undefined, and no bits cross between
    // words anyway.
    if (part != 0 && i + whole + 1 < words.size()) {
      shifted[i] |= words[i + whole + 1] << (64 - part);
    }
  }
  Trim(&shifted);
  return shifted;
}

void AddInto(Words* sum, const Words& addend) {
  if (sum->size() < addend.size()) sum->resize(addend.size(), 0);
  Wide carry = 0;
  for (std::size_t i = 0; i < sum->size(); ++i) {
    // The carry into a word is 0 or 1, so the total stays far inside 128 bits; its low half is the
    // word and its high half the next carry.
    carry += static_cast<Wide>((*sum)[i]) + (i < addend.size() ? addend[i] : 0);
    (*sum)[i] = static_cast<std::uint64_t>(carry);
    carry >>= 64;
  }
  if (carry != 0) sum->push_back(static_cast<std::uint64_t>(carry));
}

// `minuend` - `subtrahend`, which must not be negative.
Words Subtract(const Words& minuend, const Words& subtrahend) {
  Words difference = minuend;
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < difference.size(); ++i) {
    const std::uint64_t take = i < subtrahend.size() ? subtrahend[i] : 0;
    // Held in 128 bits because a word of all ones plus a borrow is 2^64, which would wrap to 0 in
    // 64 bits and lose the borrow.
    const Wide wanted = static_cast<Wide>(take) + borrow;
    borrow = static_cast<Wide>(difference[i]) < wanted ? 1 : 0;
    difference[i] = static_cast<std::uint64_t>(static_cast<Wide>(difference[i]) - wanted);
  }
  assert(borrow == 0);
  Trim(&difference);
  return difference;
}

bool Less(const Words& a, const Words& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return false;
}

Words Multiply(const Words& a, const Words& b) {
  if (a.empty() || b.empty()) return Words();
  Words product(a.size() + b.size(), 0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    Wide carry = 0;
    for (std::size_t j = 0; j < b.size(); ++j) {
      // Cannot overflow: (2^64 - 1)^2 plus a carry and a product word of at most 2^64 - 1 each
      // comes to exactly 2^128 - 1.
      carry += static_cast<Wide>(a[i]) * b[j] + product[i + j];
      product[i + j] = static_cast<std::uint64_t>(carry);
      carry >>= 64;
    }
    product[i + b.size()] = static_cast<std::uint64_t>(carry);
  }
  Trim(&product);
  return product;
}

// `dividend` / `divisor`, and whether anything remained.
Words Divide(const Words& dividend, std::uint64_t divisor, bool* remainder) {
  Words quotient(dividend.size(), 0);
  Wide rest = 0;
  for (std::size_t i = dividend.size(); i-- > 0;) {
    // Long division from the top word down. `rest` is below the divisor before the shift, so it
    // fits in 128 bits and the quotient digit fits in one word.
    rest = (rest << 64) | dividend[i];
    quotient[i] = static_cast<std::uint64_t>(rest / divisor);
    rest %= divisor;
  }
  *remainder = rest != 0;
  Trim(&quotient);
  return quotient;
}

Words WordsOf(Wide value) {
  Words words = {static_cast<std::uint64_t>(value), static_cast<std::uint64_t>(value >> 64)};
  Trim(&words);
  return words;
}

// The double nearest to magnitude * 2^exponent / divisor, halves to even.
double Nearest(const Words& magnitude, long long exponent, std::uint64_t divisor) {
  // Zero has to leave here: its quotient would have no bits, and `drop` below would wrap around.
  if (magnitude.empty()) return 0;
  // Enough bits of quotient that 53 of them, a rounding bit and a sticky bit are exact.
  const std::size_t divisor_bits = 64 - static_cast<std::size_t>(__builtin_clzll(divisor));
  const std::size_t wanted = 64 + divisor_bits;
  const std::size_t length = BitLength(magnitude);
  const std::size_t shift = length < wanted ? wanted - length : 0;
  bool inexact = false;
  const Words quotient = Divide(ShiftLeft(magnitude, shift), divisor, &inexact);
  // The dividend has at least 64 + divisor_bits bits, so the quotient has at least 64 and `drop`
  // is at least 11, which keeps drop - 1 valid. For 1 / 3 the shift is 65, the quotient has 64
  // bits, `drop` is 11 and the power is -54.
  const std::size_t drop = BitLength(quotient) - 53;
  const Words top = ShiftRight(quotient, drop);
  std::uint64_t mantissa = top.empty() ? 0 : top[0];
  const bool half = Bit(quotient, drop - 1);
  const bool beyond = inexact || AnyBitBelow(quotient, drop - 1);
  // A tie, where only the rounding bit is set, goes up just when the mantissa is odd. A mantissa
  // carried up to 2^53 is still exact as a double.
  if (half && (beyond || (mantissa & 1) != 0)) ++mantissa;
  const long long power = exponent - static_cast<long long>(shift) + static_cast<long long>(drop);
  return std::ldexp(static_cast<double>(mantissa),
                    static_cast<int>(std::clamp<long long>(power, INT_MIN / 2, INT_MAX / 2)));
}

// `value` as an odd integer times a power of two.
void Decompose(double value, std::uint64_t* mantissa, int* exponent) {
  assert(std::isfinite(value) && value >= 0);
  int power = 0;
  const double fraction = std::frexp(value, &power);
  *mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  *exponent = power - 53;
  // Zero has no lowest set bit, and __builtin_ctzll is undefined for it. A value of 6 goes on as
  // 0.75 * 2^3, that is 3 * 2^51 with exponent -50, and ends as 3 with exponent 1.
  if (*mantissa == 0) return;
  const int zeros = __builtin_ctzll(*mantissa);
  *mantissa >>= zeros;
  *exponent += zeros;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

void ExactSum::AddScaled(const std::vector<std::uint64_t>& magnitude, int exponent) {
  if (magnitude.empty()) return;
  // An empty sum takes the addend's exponent as it is, since its own stands for no value to line
  // up with.
  if (f_magnitude.empty()) {
    f_magnitude = magnitude;
    f_exponent = exponent;
    return;
  }
  // The smaller exponent becomes the common one, so that both sides shift left and no bit is lost.
  // Adding 0.5 (1 * 2^-1) to 6 (3 * 2^1) makes the sum 12 * 2^-1, then 13 * 2^-1.
  if (exponent < f_exponent) {
    f_magnitude = ShiftLeft(f_magnitude, static_cast<std::size_t>(f_exponent - exponent));
    f_exponent = exponent;
  }
  AddInto(&f_magnitude, ShiftLeft(magnitude, static_cast<std::size_t>(exponent - f_exponent)));
  // One form for each value, so that equal sums read and compare alike however they came.
  std::size_t zeros = 0;
  while (!Bit(f_magnitude, zeros)) ++zeros;
  // 3 + 5 gives 8 * 2^0, kept as 1 * 2^3. The search for the lowest set bit ends because a sum of
  // nonzero magnitudes is nonzero.
  if (zeros > 0) {
    f_magnitude = ShiftRight(f_magnitude, zeros);
    f_exponent += static_cast<int>(zeros);
  }
}

void ExactSum::Add(double value) {
  std::uint64_t mantissa = 0;
  int exponent = 0;
  Decompose(value, &mantissa, &exponent);
  AddScaled(WordsOf(mantissa), exponent);
}

void ExactSum::AddSquareOf(double value) {
  std::uint64_t mantissa = 0;
  int exponent = 0;
  Decompose(value, &mantissa, &exponent);
  // The mantissa is below 2^53, so its square is below 2^106 and fits in 128 bits.
  AddScaled(WordsOf(static_cast<Wide>(mantissa) * mantissa), 2 * exponent);
}

void ExactSum::Add(const ExactSum& other) { AddScaled(other.f_magnitude, other.f_exponent); }

std::string ExactSum::Text() const {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  // Rounds the bits up to whole digits, so the first digit written is not 0; zero gives no digits
  // and is handled after the loop.
  for (std::size_t digit = (BitLength(f_magnitude) + 3) / 4; digit-- > 0;) {
    text += kDigits[(f_magnitude[digit / 16] >> (4 * (digit % 16))) & 15];
  }
  if (text.empty()) text = "0";
  return text + "p" + std::to_string(f_magnitude.empty() ? 0 : f_exponent);
}

bool ExactSum::FromText(const std::string& text, ExactSum* sum) {
  const std::size_t p = text.find('p');
  if (p == 0 || p == std::string::npos || p + 1 == text.size()) return false;
  Words magnitude((p + 15) / 16, 0);
  for (std::size_t i = 0; i < p; ++i) {
    // Digits are taken from the right, so that digit i lands at bit 4 * i whatever the length of
    // the text.
    const int digit = HexDigit(text[p - 1 - i]);
    if (digit < 0) return false;
    magnitude[i / 16] |= static_cast<std::uint64_t>(digit) << (4 * (i % 16));
  }
  Trim(&magnitude);
  const std::string power = text.substr(p + 1);
  const std::size_t digits = power[0] == '-' ? 1 : 0;
  // Nine digits at most keep the power within what std::stoi can return, so it does not throw.
  if (digits == power.size() || power.size() - digits > 9 ||
      power.find_first_not_of("0123456789", digits) != std::string::npos) {
    return false;
  }
  // Only the form Text writes: no leading zero, and a zero sum as "0p0".
  if ((text[0] == '0' && p > 1) || (magnitude.empty() && power != "0")) return false;
  // `sum` is set only once the whole text has passed, so a refused text leaves it as it was.
  sum->f_magnitude = magnitude;
  sum->f_exponent = magnitude.empty() ? 0 : std::stoi(power);
  return true;
}

double ExactSum::Quotient(std::uint64_t divisor) const {
  return Nearest(f_magnitude, f_exponent, divisor);
}

double ExactSum::SampleVariance(std::uint64_t count, const ExactSum& sum, const ExactSum& squares) {
  // The values are not negative, so a zero sum means that all of them are 0.
  if (count < 2 || sum.IsZero()) return 0;
  // count * squares and sum^2 over the same power of two.
  const long long sum_power = 2LL * sum.f_exponent;
  // For the values 1 and 3 the sum is 1 * 2^2 and the squares 5 * 2^1, so the base is 1: 10 - 8 =
  // 2, times 2^1, over 2 * 1 gives 2.
  const long long base = std::min<long long>(squares.f_exponent, sum_power);
  const Words scaled_squares = ShiftLeft(Multiply(squares.f_magnitude, WordsOf(count)),
                                         static_cast<std::size_t>(squares.f_exponent - base));
  const Words squared_sum = ShiftLeft(Multiply(sum.f_magnitude, sum.f_magnitude),
                                      static_cast<std::size_t>(sum_power - base));
  // Equal values give exactly 0; the difference is never negative for real sums.
  if (Less(scaled_squares, squared_sum)) return 0;
  return Nearest(Subtract(scaled_squares, squared_sum), base, count * (count - 1));
}

bool ExactSum::operator==(const ExactSum& other) const {
  return f_magnitude == other.f_magnitude &&
         (f_magnitude.empty() || f_exponent == other.f_exponent);
}

void RunningFigure::Add(double value) {
  // The count must still be the old one here: 0 marks the first value, which replaces the initial
  // 0 rather than being compared with it.
  min = count == 0 ? value : std::min(min, value);
  max = count == 0 ? value : std::max(max, value);
  ++count;
  sum.Add(value);
  squares.AddSquareOf(value);
}

void RunningFigure::Merge(const RunningFigure& other) {
  // An empty figure's min and max are placeholders; taking them in would pull the minimum down to
  // 0.
  if (other.count == 0) return;
  min = count == 0 ? other.min : std::min(min, other.min);
  max = count == 0 ? other.max : std::max(max, other.max);
  count += other.count;
  sum.Add(other.sum);
  squares.Add(other.squares);
}

Spread RunningFigure::Summary() const {
  Spread spread;
  spread.count = count;
  // Without values the spread keeps its zeros, and Quotient is not called with a divisor of 0.
  if (count == 0) return spread;
  spread.mean = sum.Quotient(count);
  spread.sd = std::sqrt(ExactSum::SampleVariance(count, sum, squares));
  spread.min = min;
  spread.max = max;
  return spread;
}

bool RunningFigure::operator==(const RunningFigure& other) const {
  return count == other.count && sum == other.sum && squares == other.squares &&
         (count == 0 || (min == other.min && max == other.max));
}

}  // namespace junctra::tools
