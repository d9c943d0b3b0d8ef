/*
 * Reads a CSV demand file into rows, checking every field on the way and stopping at the first
 * problem. ReadDemand takes the header first; ReadHeader turns it into column positions, which
 * ReadRow then applies to each record. A count is kept twice, as a double and as an exact integer,
 * and the exact one feeds the running total that ReadDemand holds against the limit on vehicles.
 * The helpers say what is wrong without saying where; ReadDemand adds the path and the line.
 */
#include "tools/lib/traffic/demand.h"

#include <charconv>
#include <cmath>

#include "tools/lib/input/csv_reader.h"
#include "tools/lib/text/clock_time.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/lib/traffic/scenario_writer.h"

namespace junctra::tools {

namespace {

// Where each column of a demand file is, -1 for one it lacks.
struct DemandColumns {
  int stream = -1;
  int from = -1;
  int to = -1;
  int vehicles = -1;
  int veh_per_hour = -1;
};

// Finds the columns in `header`, or says what is wrong with it.
bool ReadHeader(const CsvRecord& header, DemandColumns* columns, std::string* problem) {
  // Ties a column name to the DemandColumns member that holds its position, so that one loop can
  // match, set and test the columns alike.
  struct Known {
    const char* name;
    int DemandColumns::*index;
  };
  // The order matters: the check for missing columns takes the first three entries as the ones a
  // file must have.
  static const Known kKnown[] = {{"stream", &DemandColumns::stream},
                                 {"from", &DemandColumns::from},
                                 {"to", &DemandColumns::to},
                                 {"vehicles", &DemandColumns::vehicles},
                                 {"veh_per_hour", &DemandColumns::veh_per_hour}};
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    const std::string key = ColumnKey(header.fields[i]);
    const Known* known = nullptr;
    for (const Known& candidate : kKnown) {
      if (key == candidate.name) known = &candidate;
    }
    if (!known) {
      *problem = "unknown column " + QuotedPrefix(header.fields[i]) +
                 " (the columns are stream, from, to, and vehicles or veh_per_hour)";
      return false;
    }
    if (columns->*known->index >= 0) {
      *problem = "column " + QuotedPrefix(key) + " given twice";
      return false;
    }
    columns->*known->index = static_cast<int>(i);
  }
  for (const Known& needed : {kKnown[0], kKnown[1], kKnown[2]}) {
    if (columns->*needed.index < 0) {
      *problem = std::string("missing column '") + needed.name + "'";
      return false;
    }
  }
  if (columns->vehicles < 0 && columns->veh_per_hour < 0) {
    *problem = "missing column 'vehicles' or 'veh_per_hour'";
    return false;
  }
  // Past this check exactly one of the two indices is set, which lets ReadRow choose the count
  // column by testing `vehicles` alone.
  if (columns->vehicles >= 0 && columns->veh_per_hour >= 0) {
    *problem = "columns 'vehicles' and 'veh_per_hour' both given: give one";
    return false;
  }
  return true;
}

bool ReadTime(std::string_view field, const char* column, long long* seconds,
              std::string* problem) {
  if (ParseClockTime(std::string(TrimBlanks(field)), seconds)) return true;
  *problem = "unreadable time " + QuotedPrefix(field) + " in column '" + column +
             "' (seconds, hh:mm or hh:mm:ss)";
  return false;
}

// The largest count or rate, in billionths, that is kept exactly (10^16): far beyond
// kMostDemandVehicles even as a rate of veh/h over one second, and small enough that a
// rate times the longest period stays well inside 128 bits.
constexpr WideInteger kLargestNanos = static_cast<WideInteger>(10000000000000000LL) * 1000000000LL;

// `text`, decimal digits with an optional fraction, in billionths, rounded halves away from
// zero. False when it is no such number or above kLargestNanos.
bool ReadNanos(std::string_view text, WideInteger* nanos) {
  // Digits gather in `value` as if there were no point, while `places` counts the decimals; the
  // loop at the end then scales to nine of them. "2.5" gives 25 with one place, then 2500000000.
  WideInteger value = 0;
  int places = -1;  // decimals read, -1 before the point
  bool digits = false;
  bool round_up = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '.' && places < 0) {
      places = 0;
      continue;
    }
    if (c < '0' || c > '9') return false;
    digits = true;
    // The tenth decimal alone decides the rounding. Setting `places` to 10 keeps later digits from
    // changing it, though they must still be digits: "0.1234567895" holds 123456789 and ends as
    // 123456790.
    if (places >= 9) {
      if (places == 9) round_up = c >= '5';
      places = 10;
      continue;
    }
    value = value * 10 + (c - '0');
    if (places >= 0) ++places;
    // Testing after each digit stops a long number before it can overflow. What passes is at most
    // 10^25, so the nine multiplications below reach at most 10^34, which 128 bits hold.
    if (value > kLargestNanos) return false;
  }
  if (!digits) return false;
  for (int place = places < 0 ? 0 : places; place < 9; ++place) value *= 10;
  *nanos = value + (round_up ? 1 : 0);
  return *nanos <= kLargestNanos;
}

// A decimal number, not negative: *count as the nearest double, *nanos exactly.
bool ReadCount(std::string_view field, const char* column, double* count, WideInteger* nanos,
               std::string* problem) {
  const std::string_view text = TrimBlanks(field);
  const char* end = text.data() + text.size();
  double value = 0;
  // The fixed format takes no exponent: in "1e5" parsing stops at the e, so result.ptr falls short
  // of `end` and the field is refused.
  const auto result = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
    *problem = "unreadable count " + QuotedPrefix(field) + " in column '" + column + "'";
    return false;
  }
  // The sign is tested besides the value because -0 does not compare below 0. It has to be settled
  // here, since ReadNanos refuses a minus sign.
  if (value < 0 || text[0] == '-') {
    if (value == 0) {
      *count = 0;  // -0 reads as 0
      *nanos = 0;
      return true;
    }
    *problem = "negative count " + QuotedPrefix(field) + " in column '" + column + "'";
    return false;
  }
  if (!ReadNanos(text, nanos)) {
    *problem = "count " + QuotedPrefix(field) + " is too large";
    return false;
  }
  *count = value;
  return true;
}

// Fills *row from one record. The field count is checked before any column index is used, because
// the indices come from the header and a shorter record would be read past its end.
bool ReadRow(const CsvRecord& record, const DemandColumns& columns, std::size_t width,
             DemandRow* row, std::string* problem) {
  *problem = FieldCountProblem(record, width);
  if (!problem->empty()) return false;
  row->line = record.line;
  // Taken untrimmed, unlike the times and the count, so that a leading blank reaches the name
  // check instead of vanishing.
  row->stream = std::string(record.fields[columns.stream]);
  *problem = UnreadableStreamName(row->stream);
  if (!problem->empty()) return false;
  const std::string_view from = record.fields[columns.from];
  const std::string_view to = record.fields[columns.to];
  if (!ReadTime(from, "from", &row->from, problem)) return false;
  if (!ReadTime(to, "to", &row->to, problem)) return false;
  if (row->to <= row->from) {
    *problem = "'to' (" + std::string(TrimBlanks(to)) + ") is not after 'from' (" +
               std::string(TrimBlanks(from)) + ")";
    return false;
  }
  if (row->to > kLatestDemandEnd) {
    *problem = "'to' (" + std::string(TrimBlanks(to)) +
               ") is beyond the latest time a scenario holds (" + std::to_string(kLatestDemandEnd) +
               " s)";
    return false;
  }
  const bool per_hour = columns.vehicles < 0;
  const int count_column = per_hour ? columns.veh_per_hour : columns.vehicles;
  double count = 0;
  WideInteger nanos = 0;
  if (!ReadCount(record.fields[count_column], per_hour ? "veh_per_hour" : "vehicles", &count,
                 &nanos, problem))
    return false;
  row->vehicles = per_hour ? count * static_cast<double>(row->to - row->from) / 3600 : count;
  // Both forms land in the same unit without a division. 600 veh/h over 900 s is 600 * 10^9 * 900
  // = 5.4 * 10^14 units, the same as a count of 150: 150 * 10^9 * 3600.
  row->units = per_hour ? nanos * (row->to - row->from) : nanos * 3600;
  if (!std::isfinite(row->vehicles)) {
    *problem = "count " + QuotedPrefix(record.fields[count_column]) + " is too large";
    return false;
  }
  return true;
}

}  // namespace

// A failure in the header leaves *rows as it was; a later one leaves in it the rows read before
// the bad one.
bool ReadDemand(const std::string& path, std::vector<DemandRow>* rows, std::string* error) {
  CsvReader reader;
  CsvRecord record;
  if (!ReadHeaderRow(path, &reader, &record, error)) return false;
  DemandColumns columns;
  std::string problem;
  if (!ReadHeader(record, &columns, &problem)) {
    *error = ErrorAt(path, record.line, problem);
    return false;
  }
  // Taken before the loop, as Next reuses `record` and the header is gone after the first call.
  const std::size_t width = record.fields.size();
  const WideInteger most = static_cast<WideInteger>(kMostDemandVehicles) * kUnitsPerVehicle;
  WideInteger total = 0;
  rows->clear();
  while (reader.Next(&record)) {
    DemandRow row;
    if (!ReadRow(record, columns, width, &row, &problem)) {
      *error = ErrorAt(path, record.line, problem);
      return false;
    }
    // Summed in exact units, so that a total of just kMostDemandVehicles passes. Testing at each
    // row lets the message name the row that crosses the limit.
    total += row.units;
    if (total > most) {
      *error = ErrorAt(path, record.line,
                       "the counts add up to more than " + std::to_string(kMostDemandVehicles) +
                           " vehicles by this row: junctra replays at most one a second, "
                           "and its clock ends at " +
                           std::to_string(kLatestDemandEnd) + " s");
      return false;
    }
    rows->push_back(std::move(row));
  }
  // Next returns false at the end of the file and on a read error alike; only Error tells the two
  // apart.
  if (!reader.Error().empty()) {
    *error = reader.Error();
    return false;
  }
  return true;
}

}  // namespace junctra::tools
