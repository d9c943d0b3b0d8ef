/*
 * Checks the CSV reader by writing small texts to a scratch file and comparing what comes back
 * with whole expected lists. A helper flattens each record, with its line number, into one string
 * and adds any error as the last entry, so a single comparison covers the fields, the line count
 * and the point where reading stopped. The check for repeated column names needs no file and works
 * on headers built in memory.
 */
#include "tools/lib/input/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

// Every record of `text` as "LINE:field|field|...", or the error that stopped reading.
std::vector<std::string> Read(const std::string& text) {
  ScratchDirectory directory;
  directory.Write("f.csv", text);
  CsvReader reader;
  std::vector<std::string> records;
  if (!reader.Open(directory.File("f.csv"))) return {reader.Error()};
  CsvRecord record;
  // Next returns false at the end of the file and on malformed input alike, so only the error
  // text, looked at after the loop, tells the two apart. Records read before the error stay in the
  // list.
  while (reader.Next(&record)) {
    std::string joined = std::to_string(record.line) + ":";
    for (std::size_t i = 0; i < record.fields.size(); ++i)
      joined += (i ? "|" : "") + std::string(record.fields[i]);
    records.push_back(joined);
  }
  if (!reader.Error().empty()) {
    const std::string& error = reader.Error();
    // The message starts with the file's path and a colon; cutting there leaves the line number
    // first, as in "2: error: ...".
    records.push_back(error.substr(error.find(':') + 1));  // without the scratch path
  }
  return records;
}

TEST(CsvReaderTest, ReadsRecordsAndTheirLines) {
  const struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> records;
  } kCases[] = {
      {"plain lines, blanks kept", "a, b ,c\n1,,3\n", {"1:a| b |c", "2:1||3"}},
      {"the last line without a line end", "a,b\n1,2", {"1:a|b", "2:1|2"}},
      {"blank lines skipped", "a\n\n  \t\n,\nb\n", {"1:a", "5:b"}},
      {"a byte order mark", "\xEF\xBB\xBFx,y\n", {"1:x|y"}},
      {"a byte order mark before a quote", "\xEF\xBB\xBF\"x\",y\n", {"1:x|y"}},
      {"quotes, commas and doubled quotes",
       "\"a,b\",\"say \"\"hi\"\"\",c\n",
       {"1:a,b|say \"hi\"|c"}},
      {"a quoted line end counts as a line", "\"a\nb\",c\nd\n", {"1:a\nb|c", "3:d"}},
      {"CR LF line ends", "a,b\r\n1,2\r\n\r\n3,4\r\n", {"1:a|b", "2:1|2", "4:3|4"}},
      {"carriage returns alone end lines", "a,b\r1,2\r\r3,4", {"1:a|b", "2:1|2", "4:3|4"}},
      {"a carriage return alone inside quotes", "\"a\rb\",c\rd\r", {"1:a\rb|c", "3:d"}},
      {"a quoted record after plain ones", "a\n\"b\"\nc\n", {"1:a", "2:b", "3:c"}},
      {"a quote inside an unquoted field",
       "a\nb\"c\n",
       {"1:a",
        "2: error: malformed CSV: a quote inside an unquoted field, or text after a "
        "closing quote"}},
      {"text after a closing quote",
       "\"a\"b\n",
       {"1: error: malformed CSV: a quote inside an unquoted field, or text after a closing "
        "quote"}},
      {"a quote left open",
       "a\n\"b\nc\n",
       {"1:a", "3: error: malformed CSV: a quoted field is not closed at the end of the file"}},
      {"a line longer than the bound",
       "a\n" + std::string(kLongestCsvLine + 1, 'x') + "\n",
       {"1:a", "2: error: a line longer than 1048576 bytes: is this a CSV file?"}},
      // The file is read in blocks of 64 KiB: a line end split between two of them is one.
      {"a carriage return and line feed split by a block's end",
       std::string(65535, 'a') + "\r\nb\n",
       {"1:" + std::string(65535, 'a'), "2:b"}},
      {"a carriage return alone at a block's end",
       std::string(65535, 'a') + "\rb",
       {"1:" + std::string(65535, 'a'), "2:b"}},
      {"a line across blocks",
       "x\n" + std::string(100000, 'a') + ",b\n",
       {"1:x", "2:" + std::string(100000, 'a') + "|b"}},
      {"a line as long as the bound",
       std::string(kLongestCsvLine - 1, 'x') + "\n",
       {"1:" + std::string(kLongestCsvLine - 1, 'x')}},
  };
  for (const Case& c : kCases) EXPECT_EQ(Read(c.text), c.records) << c.name;
}

// Names are compared without regard to case or surrounding blanks, so "Stream" and " STREAM "
// clash and the message gives the name in lower case. Blank names may repeat: "" and " " give no
// problem, which is an empty string.
TEST(CsvReaderTest, FindsAColumnNamedTwice) {
  const struct {
    std::vector<std::string_view> header;
    const char* problem;
  } kCases[] = {{{"a", "b", "c"}, ""},
                {{"Stream", "from", " STREAM "}, "column 'stream' given twice"},
                {{"a", "", "b", " "}, ""}};
  for (const auto& c : kCases) {
    CsvRecord header;
    header.fields = c.header;
    EXPECT_EQ(RepeatedColumn(header), c.problem);
  }
}

}  // namespace
}  // namespace junctra::tools
