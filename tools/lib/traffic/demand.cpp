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
  struct Known {
    const char* name;
    int DemandColumns::*index;
  };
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
      *problem = "unknown column " + Quoted(header.fields[i]) +
                 " (the columns are stream, from, to, and vehicles or veh_per_hour)";
      return false;
    }
    if (columns->*known->index >= 0) {
      *problem = "column " + Quoted(key) + " given twice";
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
  if (columns->vehicles >= 0 && columns->veh_per_hour >= 0) {
    *problem = "columns 'vehicles' and 'veh_per_hour' both given: give one";
    return false;
  }
  return true;
}

bool ReadTime(const std::string& field, const char* column, long long* seconds,
              std::string* problem) {
  if (ParseClockTime(TrimBlanks(field), seconds)) return true;
  *problem = "unreadable time " + Quoted(field) + " in column '" + column +
             "' (seconds, hh:mm or hh:mm:ss)";
  return false;
}

// A finite decimal number, not negative.
bool ReadCount(const std::string& field, const char* column, double* count, std::string* problem) {
  const std::string text = TrimBlanks(field);
  const char* end = text.data() + text.size();
  double value = 0;
  const auto result = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
    *problem = "unreadable count " + Quoted(field) + " in column '" + column + "'";
    return false;
  }
  if (value < 0) {
    *problem = "negative count " + Quoted(field) + " in column '" + column + "'";
    return false;
  }
  *count = value + 0.0;  // -0 reads as 0
  return true;
}

bool ReadRow(const CsvRecord& record, const DemandColumns& columns, std::size_t width,
             DemandRow* row, std::string* problem) {
  *problem = FieldCountProblem(record, width);
  if (!problem->empty()) return false;
  row->line = record.line;
  row->stream = record.fields[columns.stream];
  *problem = UnreadableStreamName(row->stream);
  if (!problem->empty()) return false;
  if (!ReadTime(record.fields[columns.from], "from", &row->from, problem)) return false;
  if (!ReadTime(record.fields[columns.to], "to", &row->to, problem)) return false;
  if (row->to <= row->from) {
    *problem = "'to' (" + TrimBlanks(record.fields[columns.to]) + ") is not after 'from' (" +
               TrimBlanks(record.fields[columns.from]) + ")";
    return false;
  }
  if (row->to > kLatestDemandEnd) {
    *problem = "'to' (" + TrimBlanks(record.fields[columns.to]) +
               ") is beyond the latest time a scenario holds (" + std::to_string(kLatestDemandEnd) +
               " s)";
    return false;
  }
  const bool per_hour = columns.vehicles < 0;
  const int count_column = per_hour ? columns.veh_per_hour : columns.vehicles;
  double count = 0;
  if (!ReadCount(record.fields[count_column], per_hour ? "veh_per_hour" : "vehicles", &count,
                 problem))
    return false;
  row->vehicles = per_hour ? count * static_cast<double>(row->to - row->from) / 3600 : count;
  if (!std::isfinite(row->vehicles)) {
    *problem = "count " + Quoted(record.fields[count_column]) + " is too large";
    return false;
  }
  return true;
}

}  // namespace

bool ReadDemand(const std::string& path, std::vector<DemandRow>* rows, std::string* error) {
  CsvReader reader;
  CsvRecord record;
  if (!ReadHeaderRow(path, &reader, &record, error)) return false;
  DemandColumns columns;
  std::string problem;
  if (!ReadHeader(record, &columns, &problem)) {
    *error = ErrorAtLine(path, record.line, problem);
    return false;
  }
  const std::size_t width = record.fields.size();
  rows->clear();
  while (reader.Next(&record)) {
    DemandRow row;
    if (!ReadRow(record, columns, width, &row, &problem)) {
      *error = ErrorAtLine(path, record.line, problem);
      return false;
    }
    rows->push_back(std::move(row));
  }
  if (!reader.Error().empty()) {
    *error = reader.Error();
    return false;
  }
  return true;
}

}  // namespace junctra::tools
