#ifndef JUNCTRA_TOOLS_LIB_CLI_NUMBER_OPTION_H
#define JUNCTRA_TOOLS_LIB_CLI_NUMBER_OPTION_H

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>
#include <vector>

namespace junctra::tools {

// Numbers on the command line, read one way in every tool: decimal digits alone (no sign
// unless the range takes negative numbers, no leading blank, no octal or hexadecimal
// reading of a leading 0 or 0x, nothing after the digits), then checked against a range.
// CLI11's own reading goes through the C library, which takes "010" as 8, wraps "-1" round
// and reads "" as 0.

// Reads `text` as a whole number from `low` to `high`. False, leaving *value alone, when
// it is not one.
bool ParseWholeNumber(const std::string& text, long long low, long long high, long long* value);
bool ParseWholeNumber(const std::string& text, std::uint64_t low, std::uint64_t high,
                      std::uint64_t* value);

// Reads `text` as a decimal number of seconds from `low` to `high` ("2", "2.5", ".5"),
// with no exponent. False, leaving *value alone, when it is not one.
bool ParseDecimalNumber(const std::string& text, double low, double high, double* value);

// An option holding one whole number from `low` to `high`, written as ParseWholeNumber
// reads it; any other text is a usage error that names the range. `type_name` is what
// --help shows for the value.
CLI::Option* AddWholeNumberOption(CLI::App& app, const std::string& name, long long* value,
                                  long long low, long long high, const std::string& description,
                                  const std::string& type_name = "N");
CLI::Option* AddWholeNumberOption(CLI::App& app, const std::string& name, std::uint64_t* value,
                                  std::uint64_t low, std::uint64_t high,
                                  const std::string& description,
                                  const std::string& type_name = "N");
CLI::Option* AddWholeNumberOption(CLI::App& app, const std::string& name, unsigned int* value,
                                  unsigned int low, unsigned int high,
                                  const std::string& description,
                                  const std::string& type_name = "N");

// An option holding a list of whole numbers from `low` to `high`, separated by commas;
// an empty list or an empty item is a usage error.
CLI::Option* AddWholeNumberListOption(CLI::App& app, const std::string& name,
                                      std::vector<long long>* values, long long low, long long high,
                                      const std::string& description,
                                      const std::string& type_name = "N,...");

// An option holding one decimal number from `low` to `high`.
CLI::Option* AddDecimalOption(CLI::App& app, const std::string& name, double* value, double low,
                              double high, const std::string& description,
                              const std::string& type_name = "SECONDS");

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_CLI_NUMBER_OPTION_H
