/*
 * Builds the queue values of each stream of a run from two sources, the command line and an
 * optional CSV file. AddQueueOptions ties the options to the defaults and the file's name; once
 * the command line is parsed, ReadQueueFile turns the file into rows, and only then can
 * QueueSettingsText or StreamSettings see them. StreamSettings lays the rows over the defaults
 * when the run's stream names are known. A row carries a flag beside each value, set only where
 * its field was filled in, and these flags decide what overrides a default.
 */
#include "tools/lib/figures/queue_settings.h"

#include <cstdio>
#include <unordered_map>

#include "tools/lib/cli/number_option.h"
#include "tools/lib/input/csv_reader.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/lib/text/name_index.h"

namespace junctra::tools {

namespace {

// These values index both kColumnNames and the array of positions that ReadColumns fills, so the
// names below must keep this order.
enum Column { kStream, kLanes, kSaturationFlow, kStartUp, kClearance, kColumns };

const char* const kColumnNames[kColumns] = {"stream", "lanes", "saturation_flow",
                                            "start_up_lost_time_s", "clearance_lost_time_s"};

// Where each column is in the file's header row, -1 for one it leaves out.
bool ReadColumns(const CsvRecord& header, int (*columns)[kColumns], std::string* problem) {
  for (int& column : *columns) column = -1;
  *problem = RepeatedColumn(header);
  // With repeats refused first, the loop below sets each known column at most once.
  if (!problem->empty()) return false;
  for (std::size_t index = 0; index < header.fields.size(); ++index) {
    const std::string key = ColumnKey(header.fields[index]);
    int known = -1;
    for (int column = 0; column < kColumns; ++column) {
      if (key == kColumnNames[column]) known = column;
    }
    if (known < 0) {
      *problem = "unknown column " + Quoted(std::string(header.fields[index])) +
                 " (the columns are stream, lanes, saturation_flow, start_up_lost_time_s and "
                 "clearance_lost_time_s)";
      return false;
    }
    (*columns)[known] = static_cast<int>(index);
  }
  // The one required column: ReadRow indexes a record with its position without testing for -1.
  if ((*columns)[kStream] < 0) {
    *problem = "no column named stream";
    return false;
  }
  return true;
}

// The field of `column`, without its surrounding blanks; empty when the file has no such
// column.
std::string Field(const CsvRecord& record, int column) {
  // A column left out thus reads like an empty field, and both keep the default.
  if (column < 0) return std::string();
  return std::string(TrimBlanks(record.fields[static_cast<std::size_t>(column)]));
}

// Empty text succeeds and leaves *given and *value as they were, so the caller's flag stays false.
// The range starts at 1 because the saturation headway divides by the flow times the lanes.
bool ReadWhole(const std::string& text, const char* column, long long most, bool* given,
               long long* value, std::string* problem) {
  if (text.empty()) return true;
  if (!ParseWholeNumber(text, 1, most, value)) {
    *problem = std::string(column) + " " + Quoted(text) + " is not a whole number from 1 to " +
               std::to_string(most);
    return false;
  }
  *given = true;
  return true;
}

// Works as ReadWhole does, but 0 is allowed, since a stream may lose no time. The message spells
// out the upper bound, so it has to change together with kLongestLostTime.
bool ReadSeconds(const std::string& text, const char* column, bool* given, double* value,
                 std::string* problem) {
  if (text.empty()) return true;
  if (!ParseDecimalNumber(text, 0, kLongestLostTime, value)) {
    *problem =
        std::string(column) + " " + Quoted(text) + " is not a number of seconds from 0 to 3600";
    return false;
  }
  *given = true;
  return true;
}

bool ReadRow(const CsvRecord& record, const int (&columns)[kColumns], std::size_t width,
             StreamQueueRow* row, std::string* problem) {
  *problem = FieldCountProblem(record, width);
  // The field count is settled before any field is indexed by a position taken from the header.
  if (!problem->empty()) return false;
  row->line = record.line;
  // The name exactly as junctra compares it: blanks are part of a stream's name.
  row->stream = std::string(record.fields[static_cast<std::size_t>(columns[kStream])]);
  if (row->stream.empty()) {
    *problem = "the stream is empty";
    return false;
  }
  StreamQueueSettings& values = row->values;
  // The chain stops at the first bad field, in this order whatever the file's column order, so
  // *problem tells of one field only.
  return ReadWhole(Field(record, columns[kLanes]), "lanes", kMostLanes, &row->has_lanes,
                   &values.lanes, problem) &&
         ReadWhole(Field(record, columns[kSaturationFlow]), "saturation_flow", kMostSaturationFlow,
                   &row->has_saturation_flow, &values.saturation_flow, problem) &&
         ReadSeconds(Field(record, columns[kStartUp]), "start_up_lost_time_s", &row->has_start_up,
                     &values.start_up_lost_time, problem) &&
         ReadSeconds(Field(record, columns[kClearance]), "clearance_lost_time_s",
                     &row->has_clearance, &values.clearance_lost_time, problem);
}

}  // namespace

std::vector<CLI::Option*> AddQueueOptions(CLI::App& app, QueueSettings* settings) {
  StreamQueueSettings& defaults = settings->defaults;
  return {AddWholeNumberOption(
              app, "--saturation-flow", &defaults.saturation_flow, 1, kMostSaturationFlow,
              "Vehicles an hour of green that one lane discharges (default 1900)", "VEH_PER_H"),
          AddWholeNumberOption(app, "--lanes", &defaults.lanes, 1, kMostLanes,
                               "Lanes of every stream at its stop line (default 1)"),
          AddDecimalOption(app, "--start-up-lost-time", &defaults.start_up_lost_time, 0,
                           kLongestLostTime,
                           "Seconds of a green before its queue starts to leave (default 2)"),
          AddDecimalOption(app, "--clearance-lost-time", &defaults.clearance_lost_time, 0,
                           kLongestLostTime,
                           "Seconds at the end of an amber that serve no vehicle (default 2)"),
          app.add_option("--queue-file", settings->file,
                         "Per-stream values: CSV with stream and any of lanes, saturation_flow, "
                         "start_up_lost_time_s, clearance_lost_time_s")
              ->type_name("FILE")};
}

namespace {

// A value in one text: a whole number as digits, seconds as the double's exact
// hexadecimal form, so that no two values share a text.
std::string ValueText(double seconds) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", seconds);
  return text;
}

// The built-in values give 1900 and 1, then the two times in hexadecimal. The blanks keep
// neighbouring numbers apart: 1 and 11 differ from 11 and 1.
std::string ValuesText(const StreamQueueSettings& values) {
  return std::to_string(values.saturation_flow) + ' ' + std::to_string(values.lanes) + ' ' +
         ValueText(values.start_up_lost_time) + ' ' + ValueText(values.clearance_lost_time);
}

}  // namespace

// Rows appear in the file's order, so the same rows in another order give another text. The file's
// path and line numbers are left out. A row that sets only lanes has the flags "-l--" after its
// name.
std::string QueueSettingsText(const QueueSettings& settings) {
  std::string text = ValuesText(settings.defaults) + '\n';
  for (const StreamQueueRow& row : settings.rows) {
    // The flags, since a row that sets a value equal to the default still sets it.
    text += row.stream + '\0' + (row.has_saturation_flow ? 's' : '-') +
            (row.has_lanes ? 'l' : '-') + (row.has_start_up ? 'u' : '-') +
            (row.has_clearance ? 'c' : '-') + ' ' + ValuesText(row.values) + '\n';
  }
  return text;
}

bool ReadQueueFile(QueueSettings* settings, std::string* error) {
  // Cleared before the test for a file, so that a second call never keeps rows of the first.
  settings->rows.clear();
  if (settings->file.empty()) return true;
  const std::string& path = settings->file;
  CsvReader reader;
  CsvRecord record;
  if (!ReadHeaderRow(path, &reader, &record, error)) return false;
  int columns[kColumns];
  std::string problem;
  if (!ReadColumns(record, &columns, &problem)) {
    *error = ErrorAt(path, record.line, problem);
    return false;
  }
  // Taken now because the loop reads each row into the same record, overwriting the header.
  const std::size_t width = record.fields.size();
  std::unordered_map<std::string, long long> listed;
  while (reader.Next(&record)) {
    StreamQueueRow row;
    if (!ReadRow(record, columns, width, &row, &problem)) {
      *error = ErrorAt(path, record.line, problem);
      return false;
    }
    // On a repeated name emplace keeps the earlier entry, which supplies the first line for the
    // message. Names are compared exactly, so two that differ in case are two streams here.
    const auto first = listed.emplace(row.stream, row.line);
    if (!first.second) {
      *error = ErrorAt(path, row.line,
                       Quoted(row.stream) + " is listed twice (first on line " +
                           std::to_string(first.first->second) + ")");
      return false;
    }
    settings->rows.push_back(std::move(row));
  }
  // Next returns false at a read failure as well as at the end of the file; only Error tells them
  // apart.
  if (!reader.Error().empty()) {
    *error = reader.Error();
    return false;
  }
  return true;
}

// Each stream starts from the defaults and takes only what its row sets. With defaults of 1900 and
// 1 lane, a row setting 2 lanes gives 1900 and 2, a headway of 3600 / 3800, about 0.95 seconds.
// After a failure *resolved may hold the rows applied so far.
bool StreamSettings(const QueueSettings& settings, const std::vector<std::string>& streams,
                    std::vector<StreamQueueSettings>* resolved, std::string* error) {
  resolved->assign(streams.size(), settings.defaults);
  if (settings.rows.empty()) return true;
  const NameIndex index(streams);
  for (const StreamQueueRow& row : settings.rows) {
    const long long found = index.Find(row.stream);
    if (found < 0) {
      *error =
          ErrorAt(settings.file, row.line,
                  Quoted(row.stream) + " is no stream of the run" + index.DidYouMean(row.stream));
      return false;
    }
    // Every stream of that name: junctra tells a detection to all of them.
    for (std::size_t position = static_cast<std::size_t>(found); position < streams.size();
         ++position) {
      if (streams[position] != row.stream) continue;
      StreamQueueSettings& values = (*resolved)[position];
      // The flags matter because an unset value in a row holds the struct's built-in number, not
      // the command line's. With --saturation-flow 1800 and a row that sets only lanes, copying
      // everything would put 1900 back.
      if (row.has_lanes) values.lanes = row.values.lanes;
      if (row.has_saturation_flow) values.saturation_flow = row.values.saturation_flow;
      if (row.has_start_up) values.start_up_lost_time = row.values.start_up_lost_time;
      if (row.has_clearance) values.clearance_lost_time = row.values.clearance_lost_time;
    }
  }
  return true;
}

}  // namespace junctra::tools
