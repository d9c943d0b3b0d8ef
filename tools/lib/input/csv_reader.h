#ifndef JUNCTRA_TOOLS_LIB_INPUT_CSV_READER_H
#define JUNCTRA_TOOLS_LIB_INPUT_CSV_READER_H

#include <csv.h>

#include <fstream>
#include <string>
#include <vector>

namespace junctra::tools {

// One record of a CSV file, and the line of the file it starts on.
struct CsvRecord {
  std::vector<std::string> fields;
  long long line = 0;
};

// Reads a CSV file (RFC 4180) record by record through libcsv, strictly: a quote inside an
// unquoted field, text after a closing quote or a quote left open at the end is an error.
// Fields are kept exactly as written, blanks included; a quoted field may hold commas,
// quotes and line ends. Lines holding nothing but blanks are skipped, and so is a UTF-8
// byte order mark at the start of the file. The file is read a line at a time, so memory
// stays that of the longest record.
class CsvReader {
 public:
  CsvReader();
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // Opens the file at `path`. False, with Error() set, when it cannot be read.
  bool Open(const std::string& path);

  // Reads the next record into *record. False at the end of the file, and also at a
  // malformed record or a read failure, then with Error() set.
  bool Next(CsvRecord* record);

  // "FILE:LINE: error: TEXT" (or "FILE: error: TEXT") for the failure that stopped
  // reading, empty when none did.
  const std::string& Error() const { return f_error; }

 private:
  static void EndField(void* data, std::size_t size, void* self);
  static void EndRecord(int terminator, void* self);
  bool Feed(const char* data, std::size_t size);

  std::string f_path;
  std::ifstream f_file;
  csv_parser f_parser;
  std::string f_line;              // the line being fed, its line end included
  long long f_line_number = 0;     // of f_line
  std::vector<CsvRecord> f_ready;  // records completed but not yet taken, in file order
  std::size_t f_next_ready = 0;
  CsvRecord f_building;  // the record whose fields are being read
  bool f_finished = false;
  std::string f_error;
};

// Opens the file at `path` with `reader` and reads its header row into *header. False,
// with *error set, when the file cannot be read or holds no record at all.
bool ReadHeaderRow(const std::string& path, CsvReader* reader, CsvRecord* header,
                   std::string* error);

// "N fields where the header has WIDTH" for a record of another width, else empty.
std::string FieldCountProblem(const CsvRecord& record, std::size_t width);

// "PATH:LINE: error: TEXT".
std::string ErrorAtLine(const std::string& path, long long line, const std::string& text);

// `header`, a column name as a header row writes it, in the form it is matched in: lower
// case, without surrounding blanks.
std::string ColumnKey(const std::string& header);

// The index of the column whose ColumnKey is `key` in the header record, or -1.
int FindColumn(const CsvRecord& header, const std::string& key);

// `field` without the blanks (spaces and tabs) around it.
std::string TrimBlanks(const std::string& field);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_INPUT_CSV_READER_H
