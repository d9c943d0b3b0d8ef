/*
 * Reads numbers from command-line text and builds CLI11 options on those readers. A reader checks
 * the characters first, converts with from_chars, compares with the range, and writes to the
 * caller's variable only on success. An option reads its text twice: its check turns bad text into
 * the error message, then its callback reads again to store the value. The callbacks ignore the
 * reader's result because CLI11 runs the check first and a failed check ends the parse, so check
 * and callback must keep the same bounds.
 */
#include "tools/lib/cli/number_option.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace junctra::tools {

namespace {

// An empty rest counts as a failure; otherwise "" and a lone "-" would pass, as the loop would
// find nothing to object to.
bool AllDigits(const std::string& text, std::size_t from) {
  if (from >= text.size()) return false;
  for (std::size_t at = from; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
  }
  return true;
}

// A bound as a message shows it: "0", "2.5".
std::string ShortNumber(double value) {
  char text[32];
  // Fifteen significant digits show 0.1 as "0.1"; seventeen would show 0.10000000000000001. %g
  // also drops trailing zeros, so 2.0 shows as "2".
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

template <class Number>
std::string RangeText(Number low, Number high) {
  return "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
}

// The CLI11 check of a whole-number option: an empty text when `text` reads.
template <class Number>
CLI::Validator WholeNumberCheck(Number low, Number high) {
  return CLI::Validator(
      [low, high](std::string& text) {
        Number value = 0;
        return ParseWholeNumber(text, low, high, &value)
                   ? std::string()
                   : "'" + text + "' is not " + RangeText(low, high);
      },
      "");
}

// Number is the type the text is read and compared in, Stored that of the caller's variable;
// `high` must fit Stored, or the cast would change the value. The callback keeps the pointer
// `value`, so the variable must live until the command line is parsed.
template <class Number, class Stored>
CLI::Option* AddWhole(CLI::App& app, const std::string& name, Stored* value, Number low,
                      Number high, const std::string& description, const std::string& type_name) {
  return app
      .add_option_function<std::string>(
          name,
          [value, low, high](const std::string& text) {
            Number number = 0;
            ParseWholeNumber(text, low, high, &number);
            *value = static_cast<Stored>(number);
          },
          description)
      ->check(WholeNumberCheck(low, high))
      ->type_name(type_name);
}

}  // namespace

bool ParseWholeNumber(const std::string& text, long long low, long long high, long long* value) {
  const bool negative = !text.empty() && text[0] == '-';
  // The minus is skipped only for the digit check and stays in the text, since from_chars reads it
  // itself. "-5" therefore gets past this line even when `low` is 0, and is refused by the range
  // below.
  if (!AllDigits(text, negative ? 1 : 0)) return false;
  long long number = 0;
  const char* end = text.data() + text.size();
  const auto read = std::from_chars(text.data(), end, number);
  // Digits alone may still be too many for the type: 99999999999999999999 makes from_chars report
  // out of range and leave `number` at 0, so the error has to be tested along with the bounds.
  if (read.ec != std::errc() || read.ptr != end || number < low || number > high) return false;
  *value = number;
  return true;
}

bool ParseWholeNumber(const std::string& text, std::uint64_t low, std::uint64_t high,
                      std::uint64_t* value) {
  // A minus is no digit, so "-1" ends here.
  if (!AllDigits(text, 0)) return false;
  std::uint64_t number = 0;
  const char* end = text.data() + text.size();
  const auto read = std::from_chars(text.data(), end, number);
  if (read.ec != std::errc() || read.ptr != end || number < low || number > high) return false;
  *value = number;
  return true;
}

bool ParseDecimalNumber(const std::string& text, double low, double high, double* value) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::size_t start = negative ? 1 : 0;
  const std::size_t point = text.find('.', start);
  // Without a point the count is npos, which takes the rest of the text. "-2.5" has start 1 and
  // point 2, giving whole "2" and fraction "5"; ".5" gives an empty whole part.
  const std::string whole = text.substr(start, point == std::string::npos ? point : point - start);
  const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  // Refuses "", "-" and ".", which have no digit on either side.
  if (whole.empty() && fraction.empty()) return false;
  if ((!whole.empty() && !AllDigits(whole, 0)) || (!fraction.empty() && !AllDigits(fraction, 0))) {
    return false;
  }
  // from_chars would take "2." as 2, so a point with nothing after it is refused here.
  if (point != std::string::npos && fraction.empty()) return false;
  double number = 0;
  const char* end = text.data() + text.size();
  // The whole text is converted, sign included; the parts above served only to check its form,
  // which already rules out exponents, "inf" and "nan".
  const auto read = std::from_chars(text.data(), end, number, std::chars_format::fixed);
  if (read.ec != std::errc() || read.ptr != end || !std::isfinite(number) || number < low ||
      number > high) {
    return false;
  }
  *value = number;
  return true;
}

CLI::Option* AddWholeNumberOption(CLI::App& app, const std::string& name, long long* value,
                                  long long low, long long high, const std::string& description,
                                  const std::string& type_name) {
  return AddWhole(app, name, value, low, high, description, type_name);
}

CLI::Option* AddWholeNumberOption(CLI::App& app, const std::string& name, std::uint64_t* value,
                                  std::uint64_t low, std::uint64_t high,
                                  const std::string& description, const std::string& type_name) {
  return AddWhole(app, name, value, low, high, description, type_name);
}

CLI::Option* AddWholeNumberOption(CLI::App& app, const std::string& name, unsigned int* value,
                                  unsigned int low, unsigned int high,
                                  const std::string& description, const std::string& type_name) {
  // Reading in 64 bits lets 4294967296 be seen as above a 32-bit `high` and refused with the range
  // in the message, before the value is narrowed.
  return AddWhole(app, name, value, static_cast<std::uint64_t>(low),
                  static_cast<std::uint64_t>(high), description, type_name);
}

CLI::Option* AddWholeNumberListOption(CLI::App& app, const std::string& name,
                                      std::vector<long long>* values, long long low, long long high,
                                      const std::string& description,
                                      const std::string& type_name) {
  // The list is split here rather than by CLI11, so that an empty list or item is seen.
  return app
      .add_option_function<std::string>(
          name,
          [values, low, high](const std::string& text) {
            // Drops whatever the caller had put in the list as a default.
            values->clear();
            std::size_t start = 0;
            while (true) {
              const std::size_t comma = text.find(',', start);
              long long number = 0;
              // At the last item `comma` is npos and the count is huge, which substr cuts to the
              // end of the text. "3,17" gives "3" with start 0 and comma 1, then "17" from start
              // 2.
              ParseWholeNumber(text.substr(start, comma - start), low, high, &number);
              values->push_back(number);
              if (comma == std::string::npos) break;
              start = comma + 1;
            }
          },
          description)
      ->check(CLI::Validator(
          [low, high](std::string& text) {
            // Splits just as the callback does, so that both see the same items. In "3," the
            // second start is 2, the text's size, where substr still returns an empty item; that
            // is refused, as is the single empty item of "".
            std::size_t start = 0;
            while (true) {
              const std::size_t comma = text.find(',', start);
              const std::string item = text.substr(start, comma - start);
              long long number = 0;
              if (!ParseWholeNumber(item, low, high, &number)) {
                return "'" + item + "' in '" + text + "' is not " + RangeText(low, high);
              }
              if (comma == std::string::npos) return std::string();
              start = comma + 1;
            }
          },
          ""))
      ->type_name(type_name);
}

CLI::Option* AddDecimalOption(CLI::App& app, const std::string& name, double* value, double low,
                              double high, const std::string& description,
                              const std::string& type_name) {
  return app
      .add_option_function<std::string>(
          name,
          [value, low, high](const std::string& text) {
            ParseDecimalNumber(text, low, high, value);
          },
          description)
      ->check(CLI::Validator(
          [low, high](std::string& text) {
            double number = 0;
            if (ParseDecimalNumber(text, low, high, &number)) return std::string();
            // An infinite `high` means no upper limit, so the message names only the lower one:
            // "of at least 0" rather than "from 0 to inf".
            const std::string range = std::isinf(high)
                                          ? "of at least " + ShortNumber(low)
                                          : "from " + ShortNumber(low) + " to " + ShortNumber(high);
            return "'" + text + "' is not a decimal number " + range;
          },
          ""))
      ->type_name(type_name);
}

}  // namespace junctra::tools
