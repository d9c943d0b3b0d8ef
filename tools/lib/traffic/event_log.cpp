#include "tools/lib/traffic/event_log.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "tools/lib/input/csv_reader.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/lib/traffic/scenario_writer.h"

namespace junctra::tools {

namespace {

constexpr long long kMicroseconds = 1000000;
constexpr long long kDayMicroseconds = 86400 * kMicroseconds;
// The latest second junctra reads in a scenario record.
constexpr long long kLatestRecord = 2147483647;
// How many signals the error for a log of several signals names.
constexpr std::size_t kSignalsNamed = 10;

// Reads exactly `count` decimal digits at text[*at].
bool ReadFixedDigits(const std::string& text, std::size_t* at, int count, long long* value) {
  long long result = 0;
  for (int i = 0; i < count; ++i, ++*at) {
    if (*at >= text.size() || text[*at] < '0' || text[*at] > '9') return false;
    result = result * 10 + (text[*at] - '0');
  }
  *value = result;
  return true;
}

bool ReadSeparator(const std::string& text, std::size_t* at, const char* allowed) {
  if (*at >= text.size() || std::string_view(allowed).find(text[*at]) == std::string_view::npos)
    return false;
  ++*at;
  return true;
}

bool IsLeapYear(long long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(long long year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// A decimal whole number, surrounding blanks allowed, at most 18 digits.
bool ReadWholeNumber(const std::string& field, long long* value) {
  const std::string text = TrimBlanks(field);
  if (text.empty() || text.size() > 18) return false;
  std::size_t at = 0;
  return ReadFixedDigits(text, &at, static_cast<int>(text.size()), value);
}

// A row of the log that may become records: its time, its line, and where its channel's
// streams are in the map's order of channels.
struct Candidate {
  long long time;
  long long line;
  long long second;
  std::size_t channel;  // index into ChannelStreams
};

// The streams of each mapped channel, in the map's order.
class ChannelStreams {
 public:
  explicit ChannelStreams(const std::vector<DetectorChannel>& map) {
    for (const DetectorChannel& entry : map) {
      const auto found = f_index.emplace(entry.channel, f_streams.size()).first;
      if (found->second == f_streams.size()) f_streams.emplace_back();
      f_streams[found->second].push_back(&entry.stream);
    }
  }
  // The index of `channel`'s streams, or -1 when it is not mapped.
  long long Find(long long channel) const {
    const auto found = f_index.find(channel);
    return found == f_index.end() ? -1 : static_cast<long long>(found->second);
  }
  const std::vector<const std::string*>& Streams(std::size_t index) const {
    return f_streams[index];
  }

 private:
  std::unordered_map<long long, std::size_t> f_index;
  std::vector<std::vector<const std::string*>> f_streams;
};

struct LogColumns {
  int timestamp = -1;
  int code = -1;
  int param = -1;
  int signal = -1;
};

bool FindLogColumns(const std::string& path, const CsvRecord& header, LogColumns* columns,
                    std::string* error) {
  columns->timestamp = FindColumn(header, "timestamp");
  columns->code = FindColumn(header, "eventcode");
  columns->param = FindColumn(header, "eventparam");
  columns->signal = FindColumn(header, "signalid");
  for (const auto& [index, name] : {std::pair<int, const char*>{columns->timestamp, "Timestamp"},
                                    {columns->code, "EventCode"},
                                    {columns->param, "EventParam"}}) {
    if (index >= 0) continue;
    *error = ErrorAtLine(path, header.line, std::string("missing column '") + name + "'");
    return false;
  }
  return true;
}

// The signals of the log in the order they first appear.
class SignalList {
 public:
  void Add(const std::string& signal) {
    if (f_seen.insert(signal).second) f_order.push_back(signal);
  }
  bool Holds(const std::string& signal) const { return f_seen.count(signal) > 0; }
  std::size_t Size() const { return f_order.size(); }
  // "1001, 1002 and 1003", at most kSignalsNamed of them and how many more.
  std::string Named() const {
    std::string text;
    const std::size_t named = std::min(f_order.size(), kSignalsNamed);
    for (std::size_t i = 0; i < named; ++i) {
      if (i > 0) text += i + 1 == named && named == f_order.size() ? " and " : ", ";
      text += Quoted(f_order[i]);
    }
    if (named < f_order.size()) text += " and " + std::to_string(f_order.size() - named) + " more";
    return text;
  }

 private:
  std::unordered_set<std::string> f_seen;
  std::vector<std::string> f_order;
};

// Reads the log's rows into the candidates and the counts that do not need the window.
class LogReader {
 public:
  LogReader(const std::string& path, const ChannelStreams& channels, const EventLogOptions& options,
            EventLogSummary* summary)
      : f_path(path),
        f_channels(channels),
        f_options(options),
        f_codes(options.codes.begin(), options.codes.end()),
        f_summary(summary) {}

  bool Read(std::vector<Candidate>* candidates, std::string* error);
  long long Earliest() const { return f_earliest; }
  const SignalList& Signals() const { return f_signals; }

 private:
  bool ReadRow(const CsvRecord& record, std::vector<Candidate>* candidates, std::string* error);

  const std::string& f_path;
  const ChannelStreams& f_channels;
  const EventLogOptions& f_options;
  const std::unordered_set<long long> f_codes;
  EventLogSummary* f_summary;
  LogColumns f_columns;
  std::size_t f_width = 0;
  SignalList f_signals;
  long long f_earliest = std::numeric_limits<long long>::max();
};

bool LogReader::Read(std::vector<Candidate>* candidates, std::string* error) {
  CsvReader reader;
  CsvRecord record;
  if (!ReadHeaderRow(f_path, &reader, &record, error)) return false;
  if (!FindLogColumns(f_path, record, &f_columns, error)) return false;
  if (f_options.signal_given && f_columns.signal < 0) {
    *error =
        ErrorAtLine(f_path, record.line, "--signal given, but the log has no column 'SignalID'");
    return false;
  }
  f_width = record.fields.size();
  while (reader.Next(&record)) {
    if (!ReadRow(record, candidates, error)) return false;
  }
  *error = reader.Error();
  return error->empty();
}

bool LogReader::ReadRow(const CsvRecord& record, std::vector<Candidate>* candidates,
                        std::string* error) {
  const std::vector<std::string>& fields = record.fields;
  const std::string width_problem = FieldCountProblem(record, f_width);
  if (!width_problem.empty()) {
    *error = ErrorAtLine(f_path, record.line, width_problem);
    return false;
  }
  long long time = 0;
  long long code = 0;
  long long channel = 0;
  if (!ParseLogTimestamp(fields[f_columns.timestamp], false, &time)) {
    *error = ErrorAtLine(f_path, record.line,
                         "unreadable timestamp " + Quoted(fields[f_columns.timestamp]) +
                             " (YYYY-MM-DD HH:MM:SS with an optional fraction)");
    return false;
  }
  if (!ReadWholeNumber(fields[f_columns.code], &code)) {
    *error = ErrorAtLine(f_path, record.line,
                         "EventCode " + Quoted(fields[f_columns.code]) + " is no whole number");
    return false;
  }
  if (!ReadWholeNumber(fields[f_columns.param], &channel)) {
    *error = ErrorAtLine(f_path, record.line,
                         "EventParam " + Quoted(fields[f_columns.param]) + " is no whole number");
    return false;
  }
  ++f_summary->read;
  f_earliest = std::min(f_earliest, time);
  if (f_columns.signal >= 0) {
    const std::string signal = TrimBlanks(fields[f_columns.signal]);
    f_signals.Add(signal);
    if (f_options.signal_given && signal != f_options.signal) {
      ++f_summary->other_signals;
      return true;
    }
  }
  if (f_codes.count(code) == 0) {
    ++f_summary->other_codes;
    return true;
  }
  const long long streams = f_channels.Find(channel);
  if (streams < 0) {
    ++f_summary->unmapped;
    ++f_summary->unmapped_channels[channel];
    return true;
  }
  candidates->push_back({time, record.line, 0, static_cast<std::size_t>(streams)});
  return true;
}

// Divides rounding towards minus infinity.
long long FloorDivide(long long value, long long divisor) {
  return value / divisor - (value % divisor < 0 ? 1 : 0);
}

bool CheckSignals(const std::string& path, const LogReader& reader, const EventLogOptions& options,
                  std::string* error) {
  const SignalList& signals = reader.Signals();
  if (options.signal_given && !signals.Holds(options.signal)) {
    *error = path + ": error: no row of signal " + Quoted(options.signal) +
             (signals.Size() ? " (the log holds " + signals.Named() + ")" : std::string());
    return false;
  }
  if (!options.signal_given && signals.Size() > 1) {
    *error = path + ": error: the log holds " + std::to_string(signals.Size()) + " signals, " +
             signals.Named() + ": choose one with --signal";
    return false;
  }
  return true;
}

// Keeps the candidates inside the window, each with its second, and counts the others.
bool KeepWindow(const std::string& path, const EventLogOptions& options, long long from,
                std::vector<Candidate>* candidates, EventLogSummary* summary, std::string* error) {
  std::size_t kept = 0;
  for (Candidate& candidate : *candidates) {
    if (candidate.time < from || (options.to_given && candidate.time > options.to)) {
      ++summary->outside;
      continue;
    }
    candidate.second = (candidate.time - from) / kMicroseconds;
    if (candidate.second > kLatestRecord) {
      *error = ErrorAtLine(path, candidate.line,
                           "the row is " + std::to_string(candidate.second) +
                               " s after the start, beyond the latest second of a scenario (" +
                               std::to_string(kLatestRecord) + ")");
      return false;
    }
    (*candidates)[kept++] = candidate;
  }
  candidates->resize(kept);
  return true;
}

// Reads one row of a detector map into *entry; what is wrong with it, or empty. `mapped`
// holds the pairs read so far, each with its line.
std::string ReadMapRow(const CsvRecord& record, std::size_t width, int channel_column,
                       int stream_column, std::unordered_map<std::string, long long>* mapped,
                       DetectorChannel* entry) {
  std::string problem = FieldCountProblem(record, width);
  if (!problem.empty()) return problem;
  entry->line = record.line;
  if (!ReadWholeNumber(record.fields[channel_column], &entry->channel))
    return "channel " + Quoted(record.fields[channel_column]) + " is no whole number";
  entry->stream = record.fields[stream_column];
  problem = UnreadableStreamName(entry->stream);
  if (!problem.empty()) return problem;
  const auto found =
      mapped->emplace(std::to_string(entry->channel) + ' ' + entry->stream, entry->line);
  if (found.second) return std::string();
  return "channel " + std::to_string(entry->channel) + " is mapped to " + Quoted(entry->stream) +
         " already (line " + std::to_string(found.first->second) + ")";
}

}  // namespace

long long DaysFromCivil(long long year, int month, int day) {
  // Counts years from March, so that a leap day ends its year, in eras of 400 years of
  // 146097 days each; 719468 is the day of 1970-01-01 counted from 0000-03-01.
  year -= month <= 2 ? 1 : 0;
  const long long era = FloorDivide(year, 400);
  const long long year_of_era = year - era * 400;
  const long long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

bool ParseLogTimestamp(const std::string& field, bool date_alone, long long* microseconds) {
  const std::string text = TrimBlanks(field);
  std::size_t at = 0;
  long long year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!ReadFixedDigits(text, &at, 4, &year) || !ReadSeparator(text, &at, "-") ||
      !ReadFixedDigits(text, &at, 2, &month) || !ReadSeparator(text, &at, "-") ||
      !ReadFixedDigits(text, &at, 2, &day))
    return false;
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, static_cast<int>(month)))
    return false;
  const long long midnight =
      DaysFromCivil(year, static_cast<int>(month), static_cast<int>(day)) * kDayMicroseconds;
  if (at == text.size() && date_alone) {
    *microseconds = midnight;
    return true;
  }
  if (!ReadSeparator(text, &at, " T") || !ReadFixedDigits(text, &at, 2, &hour) ||
      !ReadSeparator(text, &at, ":") || !ReadFixedDigits(text, &at, 2, &minute) ||
      !ReadSeparator(text, &at, ":") || !ReadFixedDigits(text, &at, 2, &second))
    return false;
  if (hour > 23 || minute > 59 || second > 59) return false;
  long long fraction = 0;
  if (at < text.size()) {
    if (!ReadSeparator(text, &at, ".") || at == text.size()) return false;
    for (long long scale = kMicroseconds / 10; at < text.size(); ++at, scale /= 10) {
      if (text[at] < '0' || text[at] > '9') return false;
      fraction += (text[at] - '0') * scale;
    }
  }
  *microseconds = midnight + ((hour * 60 + minute) * 60 + second) * kMicroseconds + fraction;
  return true;
}

bool ReadDetectorMap(const std::string& path, std::vector<DetectorChannel>* map,
                     std::string* error) {
  CsvReader reader;
  CsvRecord record;
  if (!ReadHeaderRow(path, &reader, &record, error)) return false;
  const int channel_column = FindColumn(record, "channel");
  const int stream_column = FindColumn(record, "stream");
  if (channel_column < 0 || stream_column < 0) {
    *error = ErrorAtLine(
        path, record.line,
        std::string("missing column '") + (channel_column < 0 ? "channel" : "stream") + "'");
    return false;
  }
  const std::size_t width = record.fields.size();
  std::unordered_map<std::string, long long> mapped;  // "CHANNEL STREAM" -> its line
  map->clear();
  while (reader.Next(&record)) {
    DetectorChannel entry;
    const std::string problem =
        ReadMapRow(record, width, channel_column, stream_column, &mapped, &entry);
    if (!problem.empty()) {
      *error = ErrorAtLine(path, record.line, problem);
      return false;
    }
    map->push_back(std::move(entry));
  }
  *error = reader.Error();
  return error->empty();
}

bool ConvertEventLog(const std::string& path, const std::vector<DetectorChannel>& map,
                     const EventLogOptions& options, std::ostream& out, EventLogSummary* summary,
                     std::string* error) {
  *summary = EventLogSummary();
  const ChannelStreams channels(map);
  LogReader reader(path, channels, options, summary);
  std::vector<Candidate> candidates;
  if (!reader.Read(&candidates, error) || !CheckSignals(path, reader, options, error)) return false;
  const long long from = options.from_given
                             ? options.from
                             : FloorDivide(reader.Earliest(), kDayMicroseconds) * kDayMicroseconds;
  if (!KeepWindow(path, options, from, &candidates, summary, error)) return false;
  // Rows of one second keep the log's order; each row has a line of its own, so sorting by
  // line among them needs no stable sort and its buffer of another copy of the rows.
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.second != b.second ? a.second < b.second : a.line < b.line;
  });
  ScenarioWriter writer(out);
  for (const Candidate& candidate : candidates) {
    for (const std::string* stream : channels.Streams(candidate.channel)) {
      writer.Write(candidate.second, *stream);
      ++summary->records;
    }
  }
  summary->kept = static_cast<long long>(candidates.size());
  return true;
}

std::string SummaryLine(const std::string& path, const EventLogSummary& summary,
                        bool signal_given) {
  std::string line =
      path + ": " + Plural(summary.read, "row") + " read: " + std::to_string(summary.kept) +
      " kept as " + Plural(summary.records, "record") + ", " + std::to_string(summary.outside) +
      " outside the window, " + std::to_string(summary.other_codes) + " of other codes, ";
  if (signal_given) line += std::to_string(summary.other_signals) + " of other signals, ";
  line += std::to_string(summary.unmapped) + " of unmapped channels";
  if (summary.unmapped_channels.empty()) return line;
  line += " (";
  for (auto entry = summary.unmapped_channels.begin(); entry != summary.unmapped_channels.end();
       ++entry) {
    if (entry != summary.unmapped_channels.begin()) line += ", ";
    line += "channel " + std::to_string(entry->first) + ": " + std::to_string(entry->second);
  }
  return line + ")";
}

}  // namespace junctra::tools
