/*
 * Turns a file into CSV records in three stages: blocks are read, cut into lines, and split into
 * fields. Next drives them, splitting a line without quotes in place and feeding the others to
 * libcsv, whose callbacks gather field bytes and their ends until the record is complete. A
 * failure sets f_error, and from then on Next returns false. The remaining functions normalise
 * header names, check field counts and read whole numbers.
 */
#include "tools/lib/input/csv_reader.h"

#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "tools/lib/text/diagnostics.h"
#include "tools/lib/text/name_index.h"

namespace junctra::tools {

namespace {

constexpr std::size_t kBlock = 1 << 16;

// No byte is a blank to be trimmed: the fields keep what the file holds.
int NoBlank(unsigned char) { return 0; }

// A record without fields counts as blank too.
bool AllBlank(const CsvRecord& record) {
  for (std::string_view field : record.fields) {
    if (!TrimBlanks(field).empty()) return false;
  }
  return true;
}

// `line` without its line end.
std::string_view Content(std::string_view line) {
  // The line feed goes first, so that "\r\n" loses both bytes while a lone "\n" or "\r" loses one.
  std::size_t size = line.size();
  if (size > 0 && line[size - 1] == '\n') --size;
  if (size > 0 && line[size - 1] == '\r') --size;
  return std::string_view(line.data(), size);
}

const char kByteOrderMark[] = "\xEF\xBB\xBF";

}  // namespace

CsvReader::CsvReader() : f_block(kBlock) {
  // CSV_STRICT makes a stray quote an error, and CSV_STRICT_FINI makes csv_fini fail when a quoted
  // field is still open.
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
  // The stream's read comes up short only when the file ends, so the next call can stop without
  // reading again.
  if (f_block_end < f_block.size()) f_file_ended = true;
  return f_block_end > 0;
}

bool CsvReader::LineTooLong() {
  return Fail(f_line_number + 1, "a line longer than " + std::to_string(kLongestCsvLine) +
                                     " bytes: is this a CSV file?");
}

// Gives a view straight into f_block when the line lies whole inside it, and gathers the line in
// f_line when it crosses blocks. An unfinished piece is checked against the limit after each
// block, so input without line ends cannot grow f_line without bound.
bool CsvReader::ReadLine() {
  f_line.clear();
  for (;;) {
    if (f_block_at == f_block_end && !Fill()) {
      if (!f_error.empty() || f_line.empty()) return false;
      ++f_line_number;  // the last line, without a line end
      f_current = f_line;
      return true;
    }
    const char* begin = f_block.data() + f_block_at;
    const char* end = f_block.data() + f_block_end;
    const char* feed = static_cast<const char*>(std::memchr(begin, '\n', end - begin));
    // The search for a carriage return stops at the first line feed, so whichever of the two comes
    // first ends the line.
    const char* stop =
        static_cast<const char*>(std::memchr(begin, '\r', (feed ? feed : end) - begin));
    if (!stop) stop = feed;
    if (!stop) {
      f_line.append(begin, end);
      f_block_at = f_block_end;
      if (f_line.size() > kLongestCsvLine) return LineTooLong();
      continue;
    }
    // A carriage return ends the line; a line feed right after it, perhaps at the start of
    // the next block, belongs to the same end.
    const bool return_at_end = *stop == '\r' && stop + 1 == end;
    const char* line_end = stop + (*stop == '\r' && !return_at_end && stop[1] == '\n' ? 2 : 1);
    f_block_at = static_cast<std::size_t>(line_end - f_block.data());
    if (f_line.empty() && !return_at_end) {
      f_current = std::string_view(begin, static_cast<std::size_t>(line_end - begin));
    } else {
      // The line must be copied before Fill overwrites the block it lies in.
      f_line.append(begin, line_end);
      // A line feed that opens the new block is consumed here; left in place, it would count as an
      // extra empty line. Fill returning false at the end of the file is no failure, hence the
      // separate test of f_error.
      if (return_at_end && Fill() && f_block[0] == '\n') {
        f_line += '\n';
        f_block_at = 1;
      }
      if (!f_error.empty()) return false;
      f_current = f_line;
    }
    if (f_current.size() > kLongestCsvLine) return LineTooLong();
    ++f_line_number;
    return true;
  }
}

// Only end offsets are noted, because a view into f_storage would dangle once a later append moved
// it.
void CsvReader::EndField(void* data, std::size_t size, void* self) {
  CsvReader* reader = static_cast<CsvReader*>(self);
  reader->f_storage.append(static_cast<const char*>(data), size);
  reader->f_ends.push_back(reader->f_storage.size());
}

void CsvReader::EndRecord(int, void* self) { static_cast<CsvReader*>(self)->f_record_done = true; }

bool CsvReader::FeedParser(const char* data, std::size_t size) {
  // csv_parse returns fewer bytes than it was given when it stops at an error.
  if (csv_parse(&f_parser, data, size, EndField, EndRecord, this) == size) return true;
  const int error = csv_error(&f_parser);
  return Fail(
      f_line_number,
      std::string("malformed CSV: ") +
          (error == CSV_EPARSE ? "a quote inside an unquoted field, or text after a closing quote"
                               : csv_strerror(error)));
}

// Splits "a,,b" into "a", "" and "b"; a comma at the end yields a last empty field. An empty line
// yields one empty field, which Next then skips as blank.
void CsvReader::SplitPlainLine(std::string_view line, CsvRecord* record) {
  line = Content(line);
  const char* at = line.data();
  const char* end = at + line.size();
  for (;;) {
    const char* comma = static_cast<const char*>(std::memchr(at, ',', end - at));
    if (!comma) {
      record->fields.emplace_back(at, static_cast<std::size_t>(end - at));
      return;
    }
    record->fields.emplace_back(at, static_cast<std::size_t>(comma - at));
    at = comma + 1;
  }
}

bool CsvReader::Next(CsvRecord* record) {
  for (;;) {
    if (f_finished || !f_error.empty() || !f_file.is_open()) return false;
    // The old views go first, since reading a line may overwrite the buffers they point into.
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
      std::string_view line = f_current;
      if (f_line_number == 1 && line.substr(0, 3) == kByteOrderMark) line.remove_prefix(3);
      // Inside a quoted field even a line without quotes belongs to libcsv, as its commas and line
      // end are data.
      if (!f_in_quotes && !std::memchr(line.data(), '"', line.size())) {
        SplitPlainLine(line, record);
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
      f_record_bytes += line.size();
      f_record_done = false;
      if (!FeedParser(line.data(), line.size())) return false;
      // A line that did not complete the record leaves a quoted field open, or is the file's last
      // line without a line end.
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
    // For the lines "a and b",c the storage holds a, a line feed, b, c and the ends are 3 and 4,
    // giving fields of 3 bytes and 1.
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
  // Only ASCII letters are folded, so the key does not depend on the locale and UTF-8 bytes pass
  // unchanged.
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
    // Keys are compared, not the written names: "Speed" and " speed" are the same column.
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

bool ReadWholeNumberField(std::string_view field, long long* value) {
  const std::string_view text = TrimBlanks(field);
  // Eighteen digits stay below 10^18, which a long long holds, so the sum below cannot overflow.
  // Leading zeros count towards the eighteen.
  if (text.empty() || text.size() > 18) return false;
  long long result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + (c - '0');
  }
  *value = result;
  return true;
}

bool ReadHeaderRow(const std::string& path, CsvReader* reader, CsvRecord* header,
                   std::string* error) {
  // When both calls fail without an error text, the file opened but held no record.
  if (reader->Open(path) && reader->Next(header)) return true;
  *error = reader->Error().empty() ? ErrorAt(path, 1, "no header row") : reader->Error();
  return false;
}

std::string FieldCountProblem(const CsvRecord& record, std::size_t width) {
  if (record.fields.size() == width) return std::string();
  return Plural(record.fields.size(), "field") + " where the header has " + std::to_string(width);
}

}  // namespace junctra::tools
