// Figures rounded from their exact value, halves away from zero.
#include "tools/lib/text/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

namespace junctra::tools {
namespace {

TEST(DecimalTest, QuotientsRoundHalvesAwayFromZero) {
  const struct {
    WideInteger numerator;
    unsigned long long denominator;
    int places;
    const char* text;
  } kCases[] = {
      {313, 20, 1, "15.7"},  // 15.65: printf's binary neighbour rounds it down
      {317, 20, 1, "15.9"},  // 15.85
      {-313, 20, 1, "-15.7"},
      {1, 3, 1, "0.3"},
      {2, 3, 2, "0.67"},
      {-1, 30, 1, "0.0"},  // rounds to zero: no minus sign
      {999, 1000, 2, "1.00"},
      {5, 10, 0, "1"},
      {-5, 10, 0, "-1"},
      {0, 7, 1, "0.0"},
      // Past 64 bits: waits that add up beyond any 64-bit integer.
      {static_cast<WideInteger>(std::numeric_limits<long long>::max()) * 4, 2, 1,
       "18446744073709551614.0"},
  };
  for (const auto& test : kCases) {
    EXPECT_EQ(test.text, FormatQuotient(test.numerator, test.denominator, test.places))
        << test.text;
  }
}

TEST(DecimalTest, DoublesRoundFromTheirExactBinaryValue) {
  const struct {
    double value;
    int places;
    const char* text;
  } kCases[] = {
      {0.25, 1, "0.3"},    // an exact tie: away from zero, where printf gives 0.2
      {-0.25, 1, "-0.3"},  //
      {2.5, 0, "3"},       //
      {0.15, 1, "0.1"},    // the double is 0.1499999...: below the half
      {0.35, 1, "0.3"},    // 0.34999...
      {1.005, 2, "1.00"},  // 1.00499...
      {-0.04, 1, "0.0"},   // rounds to zero: no minus sign
      {9.96, 1, "10.0"},   //
      {1e20, 1, "100000000000000000000.0"},
      {5e-324, 3, "0.000"},
  };
  for (const auto& test : kCases) {
    EXPECT_EQ(test.text, FormatDouble(test.value, test.places)) << test.text;
  }
}

// The rounding of the exact binary value, from its whole decimal expansion as glibc's
// printf writes it: what FormatDouble gives, however it works it out. The expansion of a
// double above 10^-41 ends within 200 places.
std::string RoundedFromTheExpansion(double value, int places) {
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", places + 200, value);
  std::string digits = text;
  const bool negative = digits[0] == '-';
  if (negative) digits.erase(0, 1);
  const std::size_t point = digits.find('.');
  std::string units = digits.substr(0, point) + digits.substr(point + 1, places);
  const bool up = digits[point + 1 + places] >= '5';
  if (up) {
    std::size_t at = units.size();
    while (at > 0 && units[at - 1] == '9') units[--at] = '0';
    if (at == 0) {
      units.insert(units.begin(), '1');
    } else {
      ++units[at - 1];
    }
  }
  while (units.size() <= static_cast<std::size_t>(places)) units.insert(units.begin(), '0');
  std::string shown = units.substr(0, units.size() - places);
  if (places > 0) shown += "." + units.substr(units.size() - places);
  const bool zero = shown.find_first_not_of("0.") == std::string::npos;
  return (negative && !zero ? "-" : "") + shown;
}

TEST(DecimalTest, DoublesRoundAsTheirWholeExpansionAtAnyMagnitude) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> exponent(-40, 40);
  for (int draw = 0; draw < 5000; ++draw) {
    const double value = std::pow(10.0, exponent(random)) * (draw % 2 ? -1 : 1);
    const int places = static_cast<int>(random() % 8);
    ASSERT_EQ(RoundedFromTheExpansion(value, places), FormatDouble(value, places))
        << value << " to " << places;
    // And to two places, without trailing zeros, as a drawing writes its numbers.
    std::string shown = RoundedFromTheExpansion(value, 2);
    while (shown.back() == '0') shown.pop_back();
    if (shown.back() == '.') shown.pop_back();
    ASSERT_EQ(shown, FormatShortDecimal(value)) << value;
  }
  // Ties of every kind, halves of a last place, and values about them.
  for (long long units = -3000; units <= 3000; ++units) {
    for (int places = 0; places < 4; ++places) {
      const double tie = (static_cast<double>(units) + 0.5) / std::pow(10.0, places);
      for (double value : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300)}) {
        ASSERT_EQ(RoundedFromTheExpansion(value, places), FormatDouble(value, places))
            << value << " to " << places;
      }
    }
  }
}

TEST(DecimalTest, DoublesThatStandForDecimalsRoundAsThoseDecimals) {
  const struct {
    double value;
    int places;
    const char* text;
  } kCases[] = {
      {0.15, 1, "0.2"},         // the decimal 0.15, whose double lies below it, is a tie
      {0.35, 1, "0.4"},         //
      {-0.25, 1, "-0.3"},       //
      {1.005, 2, "1.01"},       //
      {313.0 / 20, 1, "15.7"},  // a mean of 313 s over 20 waits, as FormatQuotient has it
      {2.0 / 3, 3, "0.667"},    //
      {-0.04, 1, "0.0"},        // rounds to zero: no minus sign
      {9.96, 1, "10.0"},        //
      {12, 2, "12.00"},         //
      {1e20, 1, "100000000000000000000.0"},
      {5e-324, 3, "0.000"},
  };
  for (const auto& test : kCases) {
    EXPECT_EQ(test.text, FormatNearestDecimal(test.value, test.places)) << test.text;
  }
  // A mean of whole seconds shows what the exact quotient shows.
  for (long long total = 0; total < 2000; ++total) {
    for (unsigned long long count : {1ull, 2ull, 4ull, 8ull, 20ull, 40ull, 3ull, 7ull}) {
      EXPECT_EQ(FormatQuotient(total, count, 1),
                FormatNearestDecimal(static_cast<double>(total) / static_cast<double>(count), 1))
          << total << " / " << count;
    }
  }
}

TEST(DecimalTest, ShortDecimalsDropTrailingZerosAtAnyMagnitude) {
  const struct {
    double value;
    std::string text;
  } kCases[] = {{12, "12"},     {3.5, "3.5"},      {0.125, "0.13"}, {-0.001, "0"},
                {1800, "1800"}, {2.0 / 3, "0.67"}, {-2.5, "-2.5"}};
  for (const auto& c : kCases) EXPECT_EQ(FormatShortDecimal(c.value), c.text) << c.text;
  // A fixed buffer once cut this to 63 digits.
  const std::string huge = FormatShortDecimal(1e304);
  EXPECT_EQ(huge.size(), 304u);  // the double nearest 10^304 is just below it
  EXPECT_EQ(huge.substr(0, 4), "9999");
}

TEST(DecimalTest, WideDivisionTruncatesTowardZeroOnEitherSideOf64Bits) {
  const WideInteger beyond = static_cast<WideInteger>(LLONG_MAX) + 1;
  const struct {
    WideInteger dividend;
    long long divisor;
    WideInteger quotient;
  } kCases[] = {
      {1500, 1000, 1},
      {-1500, 1000, -1},
      {999, 1000, 0},
      {LLONG_MAX, 1, LLONG_MAX},
      {LLONG_MIN, 1000, LLONG_MIN / 1000},
      {beyond * 1000 + 999, 1000, beyond},
      {-(beyond * 1000 + 999), 1000, -beyond},
  };
  for (const auto& test : kCases) {
    EXPECT_TRUE(DivideWide(test.dividend, test.divisor) == test.quotient);
  }
}

}  // namespace
}  // namespace junctra::tools
