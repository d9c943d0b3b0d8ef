#include "tools/lib/input/csv_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "tools/lib/text/diagnostics.h"

namespace junctra::tools {

namespace {

// No byte is a blank to be trimmed: the fields keep what the file holds.
int NoBlank(unsigned char) { return 0; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool AllBlank(const CsvRecord& record) {
  for (const std::string& field : record.fields) {
    if (!TrimBlanks(field).empty()) return false;
  }
  return true;
}

const char kByteOrderMark[] = "\xEF\xBB\xBF";

}  // namespace

CsvReader::CsvReader() {
  csv_init(&f_parser, CSV_STRICT | CSV_STRICT_FINI);
  csv_set_space_func(&f_parser, NoBlank);
}

CsvReader::~CsvReader() { csv_free(&f_parser); }

bool CsvReader::Open(const std::string& path) {
  f_path = path;
  f_file.open(path, std::ios::binary);
  if (f_file) return true;
  f_error = path + ": error: cannot open: " + std::strerror(errno);
  return false;
}

void CsvReader::EndField(void* data, std::size_t size, void* self) {
  CsvReader* reader = static_cast<CsvReader*>(self);
  const char* text = static_cast<const char*>(data);
  if (reader->f_building.fields.empty()) {
    // The field ends on the line being fed; it began as many lines earlier as it holds
    // line ends.
    reader->f_building.line = reader->f_line_number - std::count(text, text + size, '\n');
  }
  reader->f_building.fields.emplace_back(text, size);
}

void CsvReader::EndRecord(int, void* self) {
  CsvReader* reader = static_cast<CsvReader*>(self);
  CsvRecord& record = reader->f_building;
  if (!record.fields.empty() && !AllBlank(record)) reader->f_ready.push_back(std::move(record));
  record = CsvRecord();
}

bool CsvReader::Feed(const char* data, std::size_t size) {
  if (csv_parse(&f_parser, data, size, EndField, EndRecord, this) == size) return true;
  const int error = csv_error(&f_parser);
  f_error = f_path + ":" + std::to_string(f_line_number) + ": error: malformed CSV: " +
            (error == CSV_EPARSE ? "a quote inside an unquoted field, or text after a closing quote"
                                 : csv_strerror(error));
  return false;
}

bool CsvReader::Next(CsvRecord* record) {
  while (f_next_ready == f_ready.size()) {
    f_ready.clear();
    f_next_ready = 0;
    if (f_finished || !f_error.empty() || !f_file.is_open()) return false;
    if (std::getline(f_file, f_line)) {
      ++f_line_number;
      if (!f_file.eof()) f_line += '\n';
      std::size_t start = 0;
      if (f_line_number == 1 && f_line.compare(0, 3, kByteOrderMark) == 0) start = 3;
      if (!Feed(f_line.data() + start, f_line.size() - start)) return false;
      continue;
    }
    if (f_file.bad()) {
      f_error = f_path + ": error: cannot read: " + std::strerror(errno);
      return false;
    }
    f_finished = true;
    if (csv_fini(&f_parser, EndField, EndRecord, this) != 0) {
      f_error = f_path + ":" + std::to_string(f_line_number) +
                ": error: malformed CSV: a quoted field is not closed at the end of the file";
      return false;
    }
  }
  *record = std::move(f_ready[f_next_ready++]);
  return true;
}

std::string ColumnKey(const std::string& header) {
  std::string key = TrimBlanks(header);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

std::string TrimBlanks(const std::string& field) {
  std::size_t begin = 0;
  std::size_t end = field.size();
  while (begin < end && IsBlank(field[begin])) ++begin;
  while (end > begin && IsBlank(field[end - 1])) --end;
  return field.substr(begin, end - begin);
}

int FindColumn(const CsvRecord& header, const std::string& key) {
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    if (ColumnKey(header.fields[i]) == key) return static_cast<int>(i);
  }
  return -1;
}

bool ReadHeaderRow(const std::string& path, CsvReader* reader, CsvRecord* header,
                   std::string* error) {
  if (reader->Open(path) && reader->Next(header)) return true;
  *error = reader->Error().empty() ? ErrorAtLine(path, 1, "no header row") : reader->Error();
  return false;
}

std::string FieldCountProblem(const CsvRecord& record, std::size_t width) {
  if (record.fields.size() == width) return std::string();
  return Plural(record.fields.size(), "field") + " where the header has " + std::to_string(width);
}

std::string ErrorAtLine(const std::string& path, long long line, const std::string& text) {
  return path + ":" + std::to_string(line) + ": error: " + text;
}

}  // namespace junctra::tools
