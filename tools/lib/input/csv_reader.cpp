#include "tools/lib/input/csv_reader.h"

#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "tools/lib/text/diagnostics.h"

namespace junctra::tools {

namespace {

constexpr std::size_t kBlock = 1 << 16;

// No byte is a blank to be trimmed: the fields keep what the file holds.
int NoBlank(unsigned char) { return 0; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool AllBlank(const CsvRecord& record) {
  for (std::string_view field : record.fields) {
    if (!TrimBlanks(field).empty()) return false;
  }
  return true;
}

// `line` without its line end.
std::string_view Content(const std::string& line) {
  std::size_t size = line.size();
  if (size > 0 && line[size - 1] == '\n') --size;
  if (size > 0 && line[size - 1] == '\r') --size;
  return std::string_view(line.data(), size);
}

const char kByteOrderMark[] = "\xEF\xBB\xBF";

}  // namespace

CsvReader::CsvReader() : f_block(kBlock) {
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

bool CsvReader::Fail(long long line, const std::string& text) {
  f_error = f_path + ":" + std::to_string(line) + ": error: " + text;
  return false;
}

bool CsvReader::Fill() {
  f_block_at = 0;
  f_block_end = 0;
  if (f_file_ended) return false;
  f_file.read(f_block.data(), static_cast<std::streamsize>(f_block.size()));
  f_block_end = static_cast<std::size_t>(f_file.gcount());
  if (f_file.bad()) {
    f_error = f_path + ": error: cannot read: " + std::strerror(errno);
    return false;
  }
  if (f_block_end < f_block.size()) f_file_ended = true;
  return f_block_end > 0;
}

bool CsvReader::ReadLine() {
  f_line.clear();
  for (;;) {
    if (f_block_at == f_block_end && !Fill()) {
      if (!f_error.empty() || f_line.empty()) return false;
      ++f_line_number;  // the last line, without a line end
      return true;
    }
    const char* begin = f_block.data() + f_block_at;
    const char* end = f_block.data() + f_block_end;
    const char* stop = begin;
    while (stop != end && *stop != '\n' && *stop != '\r') ++stop;
    const bool ended = stop != end;
    f_line.append(begin, ended ? stop + 1 : end);
    f_block_at = static_cast<std::size_t>((ended ? stop + 1 : end) - f_block.data());
    if (f_line.size() > kLongestCsvLine) {
      return Fail(f_line_number + 1, "a line longer than " + std::to_string(kLongestCsvLine) +
                                         " bytes: is this a CSV file?");
    }
    if (!ended) continue;
    // A carriage return ends the line; a line feed right after it belongs to the same end.
    if (*stop == '\r' && (f_block_at < f_block_end || Fill()) && f_block[f_block_at] == '\n') {
      f_line += '\n';
      ++f_block_at;
    }
    if (!f_error.empty()) return false;
    ++f_line_number;
    return true;
  }
}

void CsvReader::EndField(void* data, std::size_t size, void* self) {
  CsvReader* reader = static_cast<CsvReader*>(self);
  reader->f_storage.append(static_cast<const char*>(data), size);
  reader->f_ends.push_back(reader->f_storage.size());
}

void CsvReader::EndRecord(int, void* self) { static_cast<CsvReader*>(self)->f_record_done = true; }

bool CsvReader::FeedParser(const char* data, std::size_t size) {
  if (csv_parse(&f_parser, data, size, EndField, EndRecord, this) == size) return true;
  const int error = csv_error(&f_parser);
  return Fail(
      f_line_number,
      std::string("malformed CSV: ") +
          (error == CSV_EPARSE ? "a quote inside an unquoted field, or text after a closing quote"
                               : csv_strerror(error)));
}

void CsvReader::SplitPlainLine(CsvRecord* record) {
  const std::string_view line = Content(f_line);
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) {
      record->fields.push_back(line.substr(start));
      return;
    }
    record->fields.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
}

bool CsvReader::Next(CsvRecord* record) {
  for (;;) {
    if (f_finished || !f_error.empty() || !f_file.is_open()) return false;
    record->fields.clear();
    if (!ReadLine()) {
      if (!f_error.empty()) return false;
      f_finished = true;
      if (!f_in_quotes) return false;
      // The last record has no line end: libcsv still holds it.
      if (csv_fini(&f_parser, EndField, EndRecord, this) != 0) {
        return Fail(f_line_number,
                    "malformed CSV: a quoted field is not closed at the end of the file");
      }
    } else {
      std::size_t start = 0;
      if (f_line_number == 1 && f_line.compare(0, 3, kByteOrderMark) == 0) start = 3;
      if (!f_in_quotes && f_line.find('"', start) == std::string::npos) {
        f_line.erase(0, start);
        SplitPlainLine(record);
        record->line = f_line_number;
        if (AllBlank(*record)) continue;
        return true;
      }
      if (!f_in_quotes) {
        f_storage.clear();
        f_ends.clear();
        f_record_line = f_line_number;
        f_record_bytes = 0;
      }
      f_record_bytes += f_line.size();
      f_record_done = false;
      if (!FeedParser(f_line.data() + start, f_line.size() - start)) return false;
      f_in_quotes = !f_record_done;
      if (f_in_quotes && f_record_bytes > kLongestCsvLine) {
        return Fail(f_record_line, "a quoted field runs on for more than " +
                                       std::to_string(kLongestCsvLine) +
                                       " bytes: is a closing quote missing?");
      }
      if (f_in_quotes) continue;
    }
    if (!f_record_done) return false;
    std::size_t begin = 0;
    for (std::size_t end : f_ends) {
      record->fields.emplace_back(f_storage.data() + begin, end - begin);
      begin = end;
    }
    record->line = f_record_line;
    f_in_quotes = false;
    if (record->fields.empty() || AllBlank(*record)) continue;
    return true;
  }
}

std::string ColumnKey(std::string_view header) {
  std::string key(TrimBlanks(header));
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

std::string RepeatedColumn(const CsvRecord& header) {
  std::unordered_map<std::string, std::size_t> seen;
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    std::string key = ColumnKey(header.fields[i]);
    if (key.empty()) continue;
    if (!seen.emplace(key, i).second) return "column " + QuotedPrefix(key) + " given twice";
  }
  return std::string();
}

std::string_view TrimBlanks(std::string_view field) {
  std::size_t begin = 0;
  std::size_t end = field.size();
  while (begin < end && IsBlank(field[begin])) ++begin;
  while (end > begin && IsBlank(field[end - 1])) --end;
  return field.substr(begin, end - begin);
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
