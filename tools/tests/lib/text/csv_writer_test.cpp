// One CSV record: which fields are quoted, and which a spreadsheet would take for a
// formula when the guard is on.
#include "tools/lib/text/csv_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace junctra::tools {
namespace {

std::string Record(const std::vector<std::string>& fields) {
  std::ostringstream out;
  WriteCsvRecord(fields, out);
  return out.str();
}

TEST(CsvWriterTest, QuotesOnlyTheFieldsThatNeedIt) {
  struct Case {
    std::string field;
    std::string written;
  };
  const Case cases[] = {
      {"Main Street", "Main Street"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"stop\"", "\"say \"\"stop\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      // A lone carriage return would end the record for many readers.
      {"Main\rStreet", "\"Main\rStreet\""},
      {"-2.5", "-2.5"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ("x," + test.written + "\r\n", Record({"x", test.field})) << test.field;
  }
}

TEST(CsvWriterTest, GuardsWhatASpreadsheetWouldEvaluateOnlyWhenAsked) {
  struct Case {
    std::string field;
    std::string guarded;  // with the guard on; off, the field goes out as it is
  };
  const Case cases[] = {
      {"=1+2", "'=1+2"},
      {"@SUM(A1:A2)", "'@SUM(A1:A2)"},
      {"+cmd", "'+cmd"},
      {"-1+2", "'-1+2"},
      {"-2.5.1", "'-2.5.1"},
      // Numbers, a lone sign and text that holds the characters further on stay as they are.
      {"-2.5", "-2.5"},
      {"+1e3", "+1e3"},
      {"-.5", "-.5"},
      {"-", "-"},
      {"Main = Side", "Main = Side"},
      {"", ""},
  };
  for (const Case& test : cases) {
    SetCsvFormulaGuard(true);
    const std::string guarded = Record({test.field});
    SetCsvFormulaGuard(false);
    EXPECT_EQ(test.guarded + "\r\n", guarded) << test.field;
    EXPECT_EQ(test.field + "\r\n", Record({test.field})) << test.field;
  }
  // The mark goes inside the quotes of a field that needs them.
  SetCsvFormulaGuard(true);
  EXPECT_EQ("\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\"\r\n", Record({"=HYPERLINK(\"x\",\"y\")"}));
  SetCsvFormulaGuard(false);
}

}  // namespace
}  // namespace junctra::tools
