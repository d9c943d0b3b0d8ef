#ifndef JUNCTRA_TOOLS_LIB_INPUT_CSV_READER_H
#define JUNCTRA_TOOLS_LIB_INPUT_CSV_READER_H

#include <csv.h>

#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace junctra::tools {

// One record of a CSV file, and the line of the file it starts on. The fields view the
// reader's own buffers: they stay valid until the reader's next Next().
struct CsvRecord {
  std::vector<std::string_view> fields;
  long long line = 0;
};

// The longest line, and the longest record, a CSV reader takes: far beyond any row of a
// demand, a log or a map, and small enough that an input without line ends (a device,
// a binary file) fails at once instead of filling memory.
constexpr std::size_t kLongestCsvLine = 1 << 20;

// Reads a CSV file (RFC 4180) record by record, strictly: a quote inside an unquoted
// field, text after a closing quote or a quote left open at the end is an error. Fields
// are kept exactly as written, blanks included; a quoted field may hold commas, quotes and
// line ends. A line ends at a line feed, a carriage return and line feed, or a carriage
// return alone (as old spreadsheet programs save), and lines are counted so. Lines
// holding nothing but blanks are skipped, and so is a UTF-8 byte order mark at the start.
//
// A line without a quote, outside a quoted field, is split at its commas directly; libcsv
// reads the others. Memory stays that of the longest record, and reading a record
// allocates nothing once the buffers have grown to it.
class CsvReader {
 public:
  CsvReader();
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // Opens the file at `path`. False, with Error() set, when it cannot be read.
  bool Open(const std::string& path);

  // Reads the next record into *record. False at the end of the file, and also at a
  // malformed record, a line or record longer than kLongestCsvLine, or a read failure,
  // then with Error() set.
  bool Next(CsvRecord* record);

  // "FILE:LINE: error: TEXT" (or "FILE: error: TEXT") for the failure that stopped
  // reading, empty when none did.
  const std::string& Error() const { return f_error; }

 private:
  static void EndField(void* data, std::size_t size, void* self);
  static void EndRecord(int terminator, void* self);
  // The next line of the file, its line end included, in f_current; false at the end of the
  // file or on a failure (then with f_error set).
  bool ReadLine();
  bool Fill();
  bool LineTooLong();
  void SplitPlainLine(std::string_view line, CsvRecord* record);
  bool FeedParser(const char* data, std::size_t size);
  bool Fail(long long line, const std::string& text);

  std::string f_path;
  std::ifstream f_file;
  csv_parser f_parser;
  std::vector<char> f_block;    // what was read from the file
  std::size_t f_block_at = 0;   // the next byte of f_block to be split into lines
  std::size_t f_block_end = 0;  // the end of what f_block holds
  bool f_file_ended = false;
  std::string f_line;               // a line that ran over the end of a block, gathered
  std::string_view f_current;       // the line read, its line end included: in f_block or f_line
  long long f_line_number = 0;      // of f_current
  bool f_in_quotes = false;         // a record fed to libcsv is not complete yet
  bool f_record_done = false;       // libcsv completed a record on the line it was fed
  std::string f_storage;            // the fields libcsv gave, end to end
  std::vector<std::size_t> f_ends;  // where each of those fields ends in f_storage
  long long f_record_line = 0;      // the line the libcsv record starts on
  std::size_t f_record_bytes = 0;   // fed to libcsv for that record so far
  bool f_finished = false;
  std::string f_error;
};

// Opens the file at `path` with `reader` and reads its header row into *header. False,
// with *error set, when the file cannot be read or holds no record at all.
bool ReadHeaderRow(const std::string& path, CsvReader* reader, CsvRecord* header,
                   std::string* error);

// "N fields where the header has WIDTH" for a record of another width, else empty.
std::string FieldCountProblem(const CsvRecord& record, std::size_t width);

// `header`, a column name as a header row writes it, in the form it is matched in: lower
// case, without surrounding blanks.
std::string ColumnKey(std::string_view header);

// "column 'NAME' given twice" for the first column of `header` whose key repeats an
// earlier one's, or empty. Columns without a name may repeat.
std::string RepeatedColumn(const CsvRecord& header);

// `field`, blanks around it allowed, as a whole number of at most 18 digits written in
// base 10: zeros that lead it change nothing ("010" is ten). False, leaving *value alone,
// for anything else.
bool ReadWholeNumberField(std::string_view field, long long* value);

// `field` without the blanks (spaces and tabs) around it.
std::string_view TrimBlanks(std::string_view field);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_INPUT_CSV_READER_H
