/*
 * Reads which detector channels feed which streams, from a CSV file of either of two shapes.
 * ReadDetectorMap tells them apart by the header: a channel map names the stream of each channel,
 * while a detector configuration gives a phase and a function, and the phase is turned into
 * streams through an optional phase list. Both readers pass their entries through MappedPairs,
 * which refuses the same channel and stream twice. The configuration reader also counts the rows
 * it leaves out, and DetectorSummaryLine reports those counts afterwards.
 */
#include "tools/lib/traffic/detector_map.h"

#include <unordered_map>
#include <unordered_set>

#include "tools/lib/input/csv_reader.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/lib/traffic/scenario_writer.h"

namespace junctra::tools {

namespace {

// The largest 32-bit unsigned value, 2^32 - 1. ReadNumber's cast loses nothing below it, and a
// channel fits the upper half of the key in MappedPairs.
constexpr long long kLargestNumber = 4294967295LL;
// How many functions a summary names before it counts the rest.
constexpr std::size_t kFunctionsShown = 10;

// A whole number from 0 to kLargestNumber, as ReadWholeNumberField reads it.
bool ReadNumber(std::string_view field, std::uint32_t* value) {
  long long result = 0;
  // *value is left untouched on failure, so callers must test the result before using it.
  if (!ReadWholeNumberField(field, &result) || result > kLargestNumber) return false;
  *value = static_cast<std::uint32_t>(result);
  return true;
}

// The index of the first column whose key is one of `keys`, or -1.
int FindColumn(const CsvRecord& header, std::initializer_list<const char*> keys) {
  // The header's order decides, not that of `keys`: a header with both signalid and deviceid uses
  // whichever stands first.
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    const std::string key = ColumnKey(header.fields[i]);
    for (const char* wanted : keys) {
      if (key == wanted) return static_cast<int>(i);
    }
  }
  return -1;
}

std::string NoNumber(const char* what, std::string_view field) {
  return std::string(what) + " " + QuotedPrefix(field) + " is no whole number from 0 to " +
         std::to_string(kLargestNumber);
}

// The pairs of channel and stream mapped so far, each with its line, so that a pair
// mapped twice is told with the line of the first. Streams are numbered as they come, so
// that a pair is two numbers: a map of a million channels costs no string per pair.
class MappedPairs {
 public:
  // Empty, or what is wrong with mapping the pair again.
  std::string Add(const DetectorChannel& entry) {
    // One channel may feed several streams and one stream may have several channels; only the same
    // pair again is refused. The size passed to emplace is read before the insertion, so new
    // streams get 0, 1, 2 and so on.
    auto stream = f_streams.find(entry.stream);
    if (stream == f_streams.end())
      stream = f_streams.emplace(entry.stream, static_cast<std::uint32_t>(f_streams.size())).first;
    // Channel above, stream number below, so that different pairs cannot share a key: channel 3
    // with stream number 1 gives 3 * 2^32 + 1 = 12884901889.
    const std::uint64_t pair = (static_cast<std::uint64_t>(entry.channel) << 32) | stream->second;
    // emplace does not overwrite, so a repeated pair still finds the line of its first mapping for
    // the message.
    const auto found = f_lines.emplace(pair, entry.line);
    if (found.second) return std::string();
    return "channel " + std::to_string(entry.channel) + " is mapped to " +
           QuotedPrefix(entry.stream) + " already (line " + std::to_string(found.first->second) +
           ")";
  }

 private:
  std::unordered_map<std::string, std::uint32_t> f_streams;
  std::unordered_map<std::uint64_t, long long> f_lines;
};

// Reads the header row and refuses repeated columns, which FindColumn would pass over by taking
// the first match.
bool ReadHeader(const std::string& path, CsvReader* reader, CsvRecord* header, std::string* error) {
  if (!ReadHeaderRow(path, reader, header, error)) return false;
  const std::string repeated = RepeatedColumn(*header);
  if (repeated.empty()) return true;
  *error = ErrorAt(path, header->line, repeated);
  return false;
}

// Reads the rows of a channel map into map->channels. `record` holds the header on entry and is
// reused for the rows, so the width is taken first. Each check runs only while `problem` is empty,
// which keeps the first fault as the one reported and keeps the columns from being indexed in a
// record of the wrong width.
bool ReadChannelMap(const std::string& path, CsvReader* reader, CsvRecord* record,
                    int channel_column, int stream_column, DetectorMap* map, std::string* error) {
  const std::size_t width = record->fields.size();
  MappedPairs mapped;
  while (reader->Next(record)) {
    DetectorChannel entry;
    entry.line = record->line;
    std::string problem = FieldCountProblem(*record, width);
    if (problem.empty() && !ReadNumber(record->fields[channel_column], &entry.channel))
      problem = NoNumber("channel", record->fields[channel_column]);
    if (problem.empty()) {
      entry.stream = std::string(record->fields[stream_column]);
      problem = UnreadableStreamName(entry.stream);
    }
    if (problem.empty()) problem = mapped.Add(entry);
    if (!problem.empty()) {
      *error = ErrorAt(path, record->line, problem);
      return false;
    }
    map->channels.push_back(std::move(entry));
  }
  *error = reader->Error();
  return error->empty();
}

}  // namespace

// Reads pairs of phase and stream in file order. Columns other than these two are ignored. A phase
// may have several streams and a stream several phases, but a pair may come only once. On a bad
// row *list keeps the entries before it.
bool ReadPhaseList(const std::string& path, std::vector<PhaseStream>* list, std::string* error) {
  list->clear();
  CsvReader reader;
  CsvRecord record;
  if (!ReadHeader(path, &reader, &record, error)) return false;
  const int phase_column = FindColumn(record, {"phase"});
  const int stream_column = FindColumn(record, {"stream"});
  if (phase_column < 0 || stream_column < 0) {
    *error =
        ErrorAt(path, record.line,
                std::string("missing column '") + (phase_column < 0 ? "phase" : "stream") + "'");
    return false;
  }
  const std::size_t width = record.fields.size();
  std::unordered_set<std::string> pairs;
  while (reader.Next(&record)) {
    std::uint32_t phase = 0;
    std::string stream;
    std::string problem = FieldCountProblem(record, width);
    if (problem.empty() && !ReadNumber(record.fields[phase_column], &phase))
      problem = NoNumber("phase", record.fields[phase_column]);
    if (problem.empty()) {
      stream = std::string(record.fields[stream_column]);
      problem = UnreadableStreamName(stream);
    }
    // The phase is written as digits, so the first blank ends it and the key is unambiguous even
    // when the stream's name holds blanks: "2 North left" can only be phase 2.
    if (problem.empty() && !pairs.insert(std::to_string(phase) + ' ' + stream).second)
      problem = "phase " + std::to_string(phase) + " is given " + QuotedPrefix(stream) + " twice";
    if (!problem.empty()) {
      *error = ErrorAt(path, record.line, problem);
      return false;
    }
    list->push_back({phase, std::move(stream), record.line});
  }
  *error = reader.Error();
  return error->empty();
}

namespace {

// The streams of each phase from a phase list: phase -> (stream, line).
using PhaseStreams =
    std::unordered_map<std::uint32_t, std::vector<std::pair<std::string, long long>>>;

// Groups the list by phase, keeping the file's order among the streams of one phase.
bool ReadPhaseStreams(const std::string& path, PhaseStreams* phases, std::string* error) {
  std::vector<PhaseStream> list;
  if (!ReadPhaseList(path, &list, error)) return false;
  for (PhaseStream& entry : list) {
    (*phases)[entry.phase].emplace_back(std::move(entry.stream), entry.line);
  }
  return true;
}

// No functions given means that all are wanted. Names are compared through ColumnKey, as header
// names are.
bool Wanted(const DetectorMapOptions& options, std::string_view function) {
  if (options.functions.empty()) return true;
  const std::string key = ColumnKey(function);
  for (const std::string& wanted : options.functions) {
    if (ColumnKey(wanted) == key) return true;
  }
  return false;
}

// The columns of a detector configuration.
struct ConfigurationColumns {
  int device = -1;
  int phase = -1;
  int channel = -1;
  int function = -1;
};

// Turns each detector row into one channel entry per stream of its phase. Rows are checked,
// counted, filtered by device and then by function, in that order; a bad channel or phase number
// therefore fails the read even in a row that a filter would have left out.
bool ReadConfiguration(const std::string& path, const DetectorMapOptions& options,
                       CsvReader* reader, CsvRecord* record, const ConfigurationColumns& columns,
                       DetectorMap* map, std::string* error) {
  PhaseStreams phases;
  if (!options.phases.empty() && !ReadPhaseStreams(options.phases, &phases, error)) return false;
  const std::size_t width = record->fields.size();
  MappedPairs mapped;
  std::vector<std::string> devices;
  std::unordered_set<std::string> seen_devices;
  bool device_found = false;
  while (reader->Next(record)) {
    std::string problem = FieldCountProblem(*record, width);
    std::uint32_t phase = 0;
    DetectorChannel entry;
    entry.line = record->line;
    if (problem.empty() && !ReadNumber(record->fields[columns.channel], &entry.channel))
      problem = NoNumber("Parameter", record->fields[columns.channel]);
    if (problem.empty() && !ReadNumber(record->fields[columns.phase], &phase))
      problem = NoNumber("Phase", record->fields[columns.phase]);
    if (!problem.empty()) {
      *error = ErrorAt(path, record->line, problem);
      return false;
    }
    ++map->rows;
    if (columns.device >= 0) {
      const std::string device(TrimBlanks(record->fields[columns.device]));
      if (seen_devices.insert(device).second) devices.push_back(device);
      // The device must equal the option exactly once blanks are trimmed. `continue` skips the
      // function filter, so a row is counted under other devices or under a dropped function, not
      // both; the summary's subtraction relies on that.
      if (options.signal_given && device != options.signal) {
        ++map->other_devices;
        continue;
      }
      device_found = true;
    }
    const std::string_view function = TrimBlanks(record->fields[columns.function]);
    if (!Wanted(options, function)) {
      ++map->dropped_functions[std::string(function)];
      continue;
    }
    // With a list giving phase 2 the streams North and Bus, a row for channel 5 in phase 2 yields
    // two entries. A phase that is not listed, or any phase when there is no list, gets one stream
    // named like "Phase 2", with 0 for want of a line.
    const auto listed = phases.find(phase);
    std::vector<std::pair<std::string, long long>> streams;
    if (listed != phases.end()) {
      streams = listed->second;
    } else {
      streams.emplace_back("Phase " + std::to_string(phase), 0);
    }
    for (const auto& [stream, line] : streams) {
      entry.stream = stream;
      // `entry` still carries the configuration's line here, which is what a message about a
      // repeated pair must cite, as that message is placed in the configuration.
      problem = mapped.Add(entry);
      if (!problem.empty()) {
        *error = ErrorAt(path, record->line, problem);
        return false;
      }
      map->channels.push_back(entry);
      // An entry whose stream came from the phase list points to its line there instead; made-up
      // names keep the configuration's line.
      if (line > 0) map->channels.back().line = line;
    }
  }
  if (!reader->Error().empty()) {
    *error = reader->Error();
    return false;
  }
  if (options.signal_given && columns.device >= 0 && !device_found) {
    *error = path + ": error: no detector of device " + QuotedPrefix(options.signal);
    return false;
  }
  // Tested after the last row, so that the message can give the full number of devices. Without a
  // chosen device, equal channel numbers of different devices could not be told apart.
  if (!options.signal_given && devices.size() > 1) {
    *error = path + ": error: the configuration holds " + std::to_string(devices.size()) +
             " devices: choose one with --signal";
    return false;
  }
  return true;
}

}  // namespace

// Resets *map, then lets the header choose the reader. On failure *map may hold entries read
// before the fault, so it is to be used only when the result is true.
bool ReadDetectorMap(const std::string& path, const DetectorMapOptions& options, DetectorMap* map,
                     std::string* error) {
  *map = DetectorMap();
  CsvReader reader;
  CsvRecord record;
  if (!ReadHeader(path, &reader, &record, error)) return false;
  const int channel_column = FindColumn(record, {"channel"});
  const int stream_column = FindColumn(record, {"stream"});
  ConfigurationColumns columns;
  columns.device = FindColumn(record, {"deviceid", "signalid", "locationidentifier"});
  columns.phase = FindColumn(record, {"phase"});
  columns.channel = FindColumn(record, {"parameter"});
  columns.function = FindColumn(record, {"function"});
  bool read = false;
  // Tested first, so a header that has the columns of both shapes is read as a channel map.
  if (channel_column >= 0 && stream_column >= 0) {
    // Functions are refused outright for this shape, but a phase list is let through when
    // `phases_elsewhere` is set.
    if (!options.functions.empty() || (!options.phases.empty() && !options.phases_elsewhere)) {
      *error = ErrorAt(path, record.line,
                       "a channel map, which names its streams: --functions and --phases are "
                       "for a detector configuration");
      return false;
    }
    read = ReadChannelMap(path, &reader, &record, channel_column, stream_column, map, error);
  } else if (columns.phase >= 0 && columns.channel >= 0 && columns.function >= 0) {
    map->is_configuration = true;
    read = ReadConfiguration(path, options, &reader, &record, columns, map, error);
  } else {
    *error = ErrorAt(path, record.line,
                     "missing columns: a map has 'channel' and 'stream', a detector "
                     "configuration 'Phase', 'Parameter' and 'Function'");
    return false;
  }
  if (!read) return false;
  // Reached, for example, when the device and function filters left out every row, or when only a
  // header was there.
  if (map->channels.empty()) {
    *error = path + ": error: no detector channel is mapped";
    return false;
  }
  return true;
}

std::string DetectorSummaryLine(const std::string& path, const DetectorMap& map,
                                bool signal_given) {
  if (!map.is_configuration) return std::string();
  long long dropped = 0;
  for (const auto& [function, rows] : map.dropped_functions) dropped += rows;
  // Counts rows, not entries of map.channels, which may be more when a phase has several streams.
  // Of 20 rows with 8 of other devices and 5 of other functions, 7 are kept.
  const long long kept = map.rows - dropped - map.other_devices;
  std::string line = path + ": " + Plural(map.rows, "detector") + " read: " + std::to_string(kept) +
                     " kept, " + std::to_string(dropped) + " of other functions";
  if (!map.dropped_functions.empty()) {
    line += " (";
    std::size_t shown = 0;
    for (const auto& [function, rows] : map.dropped_functions) {
      // With 12 functions, ten are named and ", and 2 more" follows; with exactly ten the loop
      // ends before this test can hold.
      if (shown == kFunctionsShown) {
        line += ", and " + std::to_string(map.dropped_functions.size() - shown) + " more";
        break;
      }
      if (shown++ > 0) line += ", ";
      line += QuotedPrefix(function) + ": " + std::to_string(rows);
    }
    line += ")";
  }
  if (signal_given) line += ", " + std::to_string(map.other_devices) + " of other devices";
  return line;
}

}  // namespace junctra::tools
