// Numbers on the command line: decimal digits only, their range checked, whatever CLI11's
// own reading would make of them.
#include "tools/lib/cli/number_option.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace junctra::tools {
namespace {

TEST(NumberOptionTest, WholeNumbersAreDecimalDigitsInTheirRange) {
  const struct {
    const char* text;
    bool reads;
    long long value;
  } kCases[] = {
      {"82", true, 82},   {"010", true, 10},  // decimal, not octal
      {"082", true, 82},  {"-3", true, -3},
      {"0", true, 0},     {"", false, 0},
      {"0x1E", false, 0}, {" 5", false, 0},
      {"5 ", false, 0},   {"+5", false, 0},
      {"5x", false, 0},   {"1000", false, 0},  // beyond the range
      {"-", false, 0},    {"99999999999999999999", false, 0},
  };
  for (const auto& test : kCases) {
    // The preset lies outside the accepted range of -5 to 999, so it can only survive if the
    // parser leaves its output untouched on refusal: "1000" must return false and still show
    // 12345.
    long long value = 12345;
    EXPECT_EQ(test.reads, ParseWholeNumber(test.text, -5LL, 999LL, &value)) << test.text;
    EXPECT_EQ(test.reads ? test.value : 12345, value) << test.text;
  }
  std::uint64_t seed = 0;
  // The largest 64-bit value must read exactly; one more must be refused and not wrap to 0, nor
  // may "-1" wrap to the maximum.
  EXPECT_TRUE(ParseWholeNumber("18446744073709551615", std::uint64_t{0}, UINT64_MAX, &seed));
  EXPECT_EQ(UINT64_MAX, seed);
  EXPECT_FALSE(ParseWholeNumber("-1", std::uint64_t{0}, UINT64_MAX, &seed));
  EXPECT_FALSE(ParseWholeNumber("18446744073709551616", std::uint64_t{0}, UINT64_MAX, &seed));
}

TEST(NumberOptionTest, DecimalNumbersHaveNoExponentAndStayInTheirRange) {
  const struct {
    const char* text;
    bool reads;
    double value;
  } kCases[] = {
      {"2", true, 2},    {"2.5", true, 2.5}, {".5", true, 0.5}, {"0", true, 0},  {"5.", false, 0},
      {"1e3", false, 0}, {"-1", false, 0},   {"", false, 0},    {".", false, 0}, {"inf", false, 0},
      {"nan", false, 0}, {"2,5", false, 0},  {" 2", false, 0},
  };
  for (const auto& test : kCases) {
    double value = -7;
    // With HUGE_VAL as the upper bound, size rules nothing out, so "inf" has to be refused for its
    // spelling.
    EXPECT_EQ(test.reads, ParseDecimalNumber(test.text, 0, HUGE_VAL, &value)) << test.text;
    EXPECT_EQ(test.reads ? test.value : -7, value) << test.text;
  }
}

TEST(NumberOptionTest, OptionsRefuseWhatTheyCannotReadWithTheRange) {
  const struct {
    std::vector<std::string> arguments;
    // The message quotes the failing piece first and then the whole argument: "82," splits into
    // "82" and an empty piece, giving '' in '82,'.
    const char* error;  // empty when the line parses
    std::vector<long long> codes;
  } kCases[] = {
      {{"--codes", "010"}, "", {10}},
      {{"--codes=82,81"}, "", {82, 81}},
      {{"--codes", ""}, "--codes: '' in '' is not a whole number from 0 to 255", {}},
      {{"--codes=82,"}, "--codes: '' in '82,' is not a whole number from 0 to 255", {}},
      {{"--codes=-1"}, "--codes: '-1' in '-1' is not a whole number from 0 to 255", {}},
      {{"--codes", "256"}, "--codes: '256' in '256' is not a whole number from 0 to 255", {}},
  };
  for (const auto& test : kCases) {
    CLI::App app;
    // A default that differs from the first case's {10} shows that a given list replaces it and is
    // not appended to it.
    std::vector<long long> codes = {82};
    AddWholeNumberListOption(app, "--codes", &codes, 0, 255, "codes");
    // CLI11 takes a vector of arguments last first, so the readable order in the table is reversed
    // here.
    std::vector<std::string> arguments(test.arguments.rbegin(), test.arguments.rend());
    std::string error;
    try {
      app.parse(arguments);
    } catch (const CLI::ParseError& failure) {
      error = failure.what();
    }
    EXPECT_EQ(test.error, error) << test.arguments[0];
    // The list is compared only after a successful parse; the empty lists in the failing rows
    // claim nothing about what a refusal leaves behind.
    if (error.empty()) {
      EXPECT_EQ(test.codes, codes) << test.arguments[0];
    }
  }
}

}  // namespace
}  // namespace junctra::tools
