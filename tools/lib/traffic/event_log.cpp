/*
 * Turns a controller's CSV event log into the time-ordered rows that pass one query, and counts
 * what became of the others. ReadEventLog drives a LogReader, which matches the header to column
 * roles once and then sends each row through parsing and a chain of filters, gathering signal
 * names on the way. Those names are judged only after the last row, when the whole log is known.
 * Rows are then sorted if they came out of order, and the window's start is settled. FindStrayGap
 * works on that finished result and relies on its time order.
 */
#include "tools/lib/traffic/event_log.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "tools/lib/input/csv_reader.h"
#include "tools/lib/text/diagnostics.h"

namespace junctra::tools {

namespace {

// How many signals, and columns, a message names before it counts the rest.
constexpr std::size_t kNamesShown = 10;

// The most LogRow::parameter can hold. Values are read as long long and compared with this before
// they are narrowed, since 4294967296 would otherwise wrap to 0 and pass for parameter 0.
constexpr long long kLargestParameter = std::numeric_limits<std::uint32_t>::max();

struct ColumnRole {
  const char* what;                // for messages: "the event code"
  const char* option;              // the option that names it
  std::vector<const char*> names;  // as ColumnKey gives them
  const char* shown;               // the usual names, as exports write them
};

// Indexed by LogColumn, so the entries must stay in the order signal, time, code, parameter.
const ColumnRole kRoles[kLogColumns] = {
    {"the signal",
     "--signal-column",
     {"signalid", "deviceid", "locationidentifier"},
     "SignalID, DeviceId or LocationIdentifier"},
    {"the time", "--time-column", {"timestamp"}, "Timestamp"},
    {"the event code", "--code-column", {"eventcode", "eventid"}, "EventCode or EventId"},
    {"the parameter", "--parameter-column", {"eventparam", "parameter"}, "EventParam or Parameter"},
};

// "'A', 'B' and 'C'", at most kNamesShown of `names` and how many more.
std::string NameList(const std::vector<std::string>& names) {
  std::string text;
  const std::size_t shown = std::min(names.size(), kNamesShown);
  for (std::size_t i = 0; i < shown; ++i) {
    // " and " joins the last name only when no names are left over. With 12 names the first ten
    // are separated by commas and the text ends in " and 2 more".
    if (i > 0) text += i + 1 == shown && shown == names.size() ? " and " : ", ";
    text += QuotedPrefix(names[i]);
  }
  if (shown < names.size()) text += " and " + std::to_string(names.size() - shown) + " more";
  return text;
}

// `key` must already have gone through ColumnKey, as both sides are compared in that form. A name
// given by the user replaces the usual ones rather than adding to them: with --time-column Clock,
// a column Timestamp no longer counts as the time.
bool Matches(const std::string& key, const EventLogQuery& query, int role) {
  if (!query.column_names[role].empty()) return key == ColumnKey(query.column_names[role]);
  for (const char* name : kRoles[role].names) {
    if (key == name) return true;
  }
  return false;
}

// Where each column is, -1 for one the log lacks, and the header's own names.
struct LogColumns {
  // Shorter than an int per header field: the index is by role, and its value is the field's
  // position, so 0 is a valid column and only a negative value means absent.
  int index[kLogColumns] = {-1, -1, -1, -1};
  std::string names[kLogColumns];
};

// Lists the header's own names, trimmed but otherwise as the file spells them, so that the user
// can copy one into the option. The wording depends on whether the search was for the usual names
// or for a given one.
std::string MissingColumn(const EventLogQuery& query, int role, const CsvRecord& header) {
  std::vector<std::string> found;
  for (std::string_view field : header.fields) found.emplace_back(TrimBlanks(field));
  const ColumnRole& about = kRoles[role];
  const std::string wanted = query.column_names[role].empty()
                                 ? std::string("a column for ") + about.what + " (" + about.shown +
                                       ", or another name given with " + about.option + ")"
                                 : "column " + QuotedPrefix(query.column_names[role]) +
                                       " (given with " + about.option + ")";
  return "missing " + wanted + ": the columns are " + NameList(found);
}

// Fills `columns` for the roles found, or fails with an error at the header's line. The signal may
// be absent unless the query asks for one; the other three roles are required.
bool FindLogColumns(const std::string& path, const CsvRecord& header, const EventLogQuery& query,
                    LogColumns* columns, std::string* error) {
  // Checked before the roles, so that a repeated name is reported as such and not as two columns
  // competing for a role.
  const std::string repeated = RepeatedColumn(header);
  if (!repeated.empty()) {
    *error = ErrorAt(path, header.line, repeated);
    return false;
  }
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    const std::string key = ColumnKey(header.fields[i]);
    for (int role = 0; role < kLogColumns; ++role) {
      // The loop goes on after a match, so one column can serve two roles if the user names it for
      // both.
      if (!Matches(key, query, role)) continue;
      const std::string name(TrimBlanks(header.fields[i]));
      // A second match is refused rather than ignored: a log with both SignalID and DeviceId gives
      // no ground to prefer either, and the option named in the message settles it.
      if (columns->index[role] >= 0) {
        *error = ErrorAt(path, header.line,
                         "columns " + QuotedPrefix(columns->names[role]) + " and " +
                             QuotedPrefix(name) + " both name " + kRoles[role].what +
                             ": choose one with " + kRoles[role].option);
        return false;
      }
      columns->index[role] = static_cast<int>(i);
      // Cut here because Malformed puts this name into its message as it stands, without
      // QuotedPrefix to bound its length.
      columns->names[role] = name.size() > kQuotedPrefix ? name.substr(0, kQuotedPrefix) : name;
    }
  }
  for (int role : {kTimeColumn, kCodeColumn, kParameterColumn}) {
    if (columns->index[role] >= 0) continue;
    *error = ErrorAt(path, header.line, MissingColumn(query, role, header));
    return false;
  }
  // Without this check every row would skip the signal filter in ReadRow, and the rows of an
  // unknown signal would be read as those asked for.
  if (query.signal_given && columns->index[kSignalColumn] < 0) {
    *error = ErrorAt(path, header.line,
                     std::string("--signal given, but the log has no column for the signal "
                                 "(") +
                         kRoles[kSignalColumn].shown + ")");
    return false;
  }
  return true;
}

// The signals of the log in the order they first appear.
class SignalList {
 public:
  void Add(std::string_view signal) {
    if (signal == f_last) return;  // a log runs signal by signal, or holds one
    f_last.assign(signal.data(), signal.size());
    // The set tells whether a name is new and the vector keeps the order: A, A, B, A leaves
    // f_order as A, B.
    if (f_seen.insert(f_last).second) f_order.push_back(f_last);
  }
  bool Holds(const std::string& signal) const { return f_seen.count(signal) > 0; }
  std::size_t Size() const { return f_order.size(); }
  std::string Named() const { return NameList(f_order); }

 private:
  std::string f_last;
  std::unordered_set<std::string> f_seen;
  std::vector<std::string> f_order;
};

// Reads the log's rows into the kept rows and the counts.
class LogReader {
 public:
  LogReader(const std::string& path, const EventLogQuery& query, EventLog* log)
      : f_path(path), f_query(query), f_log(*log), f_timestamps(query.epoch) {}

  bool Read(std::string* error);
  const SignalList& Signals() const { return f_signals; }
  bool InOrder() const { return f_in_order; }

 private:
  bool ReadRow(const CsvRecord& record, std::string* error);
  // Returns false so that a caller can report and fail in one statement. `problem` is unused for
  // the time, whose message lists the accepted forms instead. The role's column must exist, as its
  // index is used unchecked.
  bool Malformed(const CsvRecord& record, int role, const std::string& problem,
                 std::string* error) const {
    const std::string_view field = record.fields[f_columns.index[role]];
    *error = ErrorAt(f_path, record.line,
                     role == kTimeColumn
                         ? "unreadable timestamp " + QuotedPrefix(field) + " (" +
                               TimestampForms(f_query.epoch) + ")"
                         : f_columns.names[role] + " " + QuotedPrefix(field) + " " + problem);
    return false;
  }

  // References, so the path, the query and the log must outlive the reader.
  const std::string& f_path;
  const EventLogQuery& f_query;
  EventLog& f_log;
  LogColumns f_columns;
  LogTimestampReader f_timestamps;
  std::size_t f_width = 0;
  SignalList f_signals;
  bool f_in_order = true;
  // Time of the last row kept, not of the last row read. Starting at the least value keeps the
  // first row from looking out of order.
  long long f_last_time = std::numeric_limits<long long>::min();
};

bool LogReader::Read(std::string* error) {
  CsvReader reader;
  CsvRecord record;
  if (!ReadHeaderRow(f_path, &reader, &record, error)) return false;
  if (!FindLogColumns(f_path, record, f_query, &f_columns, error)) return false;
  // The header sets the width that every later row must have.
  f_width = record.fields.size();
  while (reader.Next(&record)) {
    if (!ReadRow(record, error)) return false;
  }
  *error = reader.Error();
  // Next returns false both at the end of the file and on a read failure; only an empty error text
  // tells that the file was read through.
  return error->empty();
}

// Sorts one row into a count or into the kept rows. False means a malformed row, which ends the
// reading; a row that is merely filtered out returns true. The order of the filters decides which
// count a row falls in when several apply.
bool LogReader::ReadRow(const CsvRecord& record, std::string* error) {
  // Must come first, since the fields are indexed below by positions taken from the header.
  if (record.fields.size() != f_width) {
    *error = ErrorAt(f_path, record.line, FieldCountProblem(record, f_width));
    return false;
  }
  const auto& fields = record.fields;
  long long time = 0;
  long long code = 0;
  long long parameter = 0;
  // Time, code and parameter are parsed before any filter, so a malformed value fails the log even
  // in a row of another signal or code.
  if (!f_timestamps.Read(fields[f_columns.index[kTimeColumn]], &time))
    return Malformed(record, kTimeColumn, "", error);
  if (!ReadWholeNumberField(fields[f_columns.index[kCodeColumn]], &code))
    return Malformed(record, kCodeColumn, "is no whole number", error);
  if (!ReadWholeNumberField(fields[f_columns.index[kParameterColumn]], &parameter))
    return Malformed(record, kParameterColumn, "is no whole number", error);
  EventLogCounts& counts = f_log.counts;
  ++counts.read;
  if (f_columns.index[kSignalColumn] >= 0) {
    const std::string_view signal = TrimBlanks(fields[f_columns.index[kSignalColumn]]);
    // Noted before the filter, so that CheckSignals can name every signal it met when the one
    // asked for is missing.
    f_signals.Add(signal);
    if (f_query.signal_given && signal != f_query.signal) {
      ++counts.other_signals;
      return true;
    }
  }
  // The range test must precede the lookup, as the bitset has 256 entries and its operator[] does
  // not check the index. Code 300 is therefore just another code, not an error.
  if (code > 255 || !f_query.codes[static_cast<std::size_t>(code)]) {
    ++counts.other_codes;
    return true;
  }
  // Only filtered codes are held to the parameter set. A parameter too large for 32 bits cannot be
  // in the set, so here it counts as unmapped, under its full value, and is no error.
  if (f_query.parameters && f_query.filtered_codes[static_cast<std::size_t>(code)] &&
      (parameter > kLargestParameter ||
       f_query.parameters->count(static_cast<std::uint32_t>(parameter)) == 0)) {
    ++counts.unmapped;
    ++counts.unmapped_parameters[parameter];
    return true;
  }
  // Reached by codes that are not filtered, or when no set is given. The value would not fit the
  // row, so it is an error, even if the time lies outside the window.
  if (parameter > kLargestParameter)
    return Malformed(record, kParameterColumn, "is beyond " + std::to_string(kLargestParameter),
                     error);
  // Both ends belong to the window: a row at exactly `from` or `to` is kept.
  if ((f_query.from_given && time < f_query.from) || (f_query.to_given && time > f_query.to)) {
    ++counts.outside;
    return true;
  }
  // Equal times do not count as disorder, because rows are appended in the log's order, which is
  // the order wanted for ties.
  if (time < f_last_time) f_in_order = false;
  f_last_time = time;
  f_log.rows.push_back(
      {time, record.line, static_cast<std::uint32_t>(parameter), static_cast<std::uint8_t>(code)});
  return true;
}

// Run after the whole log is read, as only then is the set of signals complete. A log without a
// signal column has no names here and passes.
bool CheckSignals(const std::string& path, const LogReader& reader, const EventLogQuery& query,
                  std::string* error) {
  const SignalList& signals = reader.Signals();
  if (query.signal_given && !signals.Holds(query.signal)) {
    *error = path + ": error: no row of signal " + QuotedPrefix(query.signal) +
             (signals.Size() ? " (the log holds " + signals.Named() + ")" : std::string());
    return false;
  }
  if (!query.signal_given && signals.Size() > 1) {
    *error = path + ": error: the log holds " + std::to_string(signals.Size()) + " signals, " +
             signals.Named() + ": choose one with --signal";
    return false;
  }
  return true;
}

// Leaves out the kept rows, as the text serves the failure where there are none. Other signals are
// mentioned only when one was asked for, since otherwise none are counted.
std::string CountsText(const EventLogCounts& counts, bool signal_given) {
  std::string text = Plural(counts.read, "row") + " read, " + std::to_string(counts.outside) +
                     " outside the window, " + std::to_string(counts.other_codes) +
                     " of other codes, ";
  if (signal_given) text += std::to_string(counts.other_signals) + " of other signals, ";
  return text + std::to_string(counts.unmapped) + " of unmapped channels";
}

}  // namespace

// Clears `log` first, but a failure later on can leave it with the rows and counts gathered so
// far, so callers must not use it after false.
bool ReadEventLog(const std::string& path, const EventLogQuery& query, EventLog* log,
                  std::string* error) {
  *log = EventLog();
  LogReader reader(path, query, log);
  if (!reader.Read(error) || !CheckSignals(path, reader, query, error)) return false;
  // Can be true only with a signal given, because CheckSignals has refused several signals
  // otherwise.
  log->several_signals = reader.Signals().Size() > 1;
  log->counts.kept = static_cast<long long>(log->rows.size());
  if (log->rows.empty()) {
    *error = path + ": error: no row is kept: " + CountsText(log->counts, query.signal_given);
    return false;
  }
  // Lines are unique, so that ordering by them too needs no stable sort and its buffer.
  if (!reader.InOrder()) {
    std::sort(log->rows.begin(), log->rows.end(), [](const LogRow& a, const LogRow& b) {
      return a.time != b.time ? a.time < b.time : a.line < b.line;
    });
  }
  // Uses the front row, so it must follow the sort. A first row at 12.7 s starts the window at 12
  // s, while a start given by the query is taken unrounded.
  log->from = query.from_given ? query.from
                               : FloorDivide(log->rows.front().time, kMicrosecondsPerSecond) *
                                     kMicrosecondsPerSecond;
  return true;
}

// Expects rows in time order, as ReadEventLog leaves them. `gap` is written only when the result
// is true.
bool FindStrayGap(const EventLog& log, LogGap* gap) {
  if (log.rows.size() < 2) return false;
  const long long span = log.rows.back().time - log.rows.front().time;
  // Below any real width, so that even rows of one single time set `after` to 1 and after - 1
  // stays a valid index.
  long long widest = -1;
  std::size_t after = 0;
  for (std::size_t i = 1; i < log.rows.size(); ++i) {
    const long long width = log.rows[i].time - log.rows[i - 1].time;
    if (width > widest) {
      widest = width;
      after = i;
    }
  }
  // Rows at 0 h, 1 h and 73 h have a widest gap of 72 h in a span of 73 h, and are reported. Rows
  // on days 0, 2 and 4 are not: twice the gap of 2 days only equals the span.
  if (widest <= 86400 * kMicrosecondsPerSecond || widest * 2 <= span) return false;
  gap->before_line = log.rows[after - 1].line;
  gap->after_line = log.rows[after].line;
  gap->seconds = widest / kMicrosecondsPerSecond;
  gap->span_seconds = span / kMicrosecondsPerSecond;
  return true;
}

}  // namespace junctra::tools
