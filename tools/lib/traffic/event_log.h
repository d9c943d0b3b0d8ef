#ifndef JUNCTRA_TOOLS_LIB_TRAFFIC_EVENT_LOG_H
#define JUNCTRA_TOOLS_LIB_TRAFFIC_EVENT_LOG_H

#include <bitset>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "tools/lib/traffic/log_timestamp.h"

namespace junctra::tools {

// A controller's high-resolution event log, read for one signal and a window of time.
//
// The log is a CSV file with a header row and a column each for the signal (optional),
// the time, the event code and its parameter, in any order; other columns are ignored.
// Column names match without regard to case or surrounding blanks, under the names of
// the common exports (signal SignalID, DeviceId or LocationIdentifier; time Timestamp;
// code EventCode or EventId; parameter EventParam or Parameter) or under the names the
// user gives. Rows may come in any order. Times are read as log_timestamp.h says.

// The role of each column, and the names a log may give it.
enum LogColumn { kSignalColumn, kTimeColumn, kCodeColumn, kParameterColumn, kLogColumns };

// What to read of the log.
struct EventLogQuery {
  // Names given for the columns, by LogColumn; an empty one takes the usual names.
  std::string column_names[kLogColumns];
  EpochUnit epoch = EpochUnit::kNone;
  bool signal_given = false;  // keep only the rows of `signal`
  std::string signal;
  std::bitset<256> codes;  // the event codes to keep; other codes are counted, not kept
  // When not null, only rows whose parameter is one of these are kept of the codes in
  // `filtered_codes`, the others counted as unmapped, by parameter.
  const std::unordered_set<std::uint32_t>* parameters = nullptr;
  std::bitset<256> filtered_codes;
  bool from_given = false;  // else the window starts with the earliest row kept
  long long from = 0;       // microseconds, as ParseLogTimestamp gives them
  bool to_given = false;    // rows after `to` are not kept
  long long to = 0;
};

// One row kept: 24 bytes, so that a day of a busy controller's log fits many times over.
struct LogRow {
  long long time;  // microseconds, as read
  long long line;  // of the log
  std::uint32_t parameter;
  std::uint8_t code;
};

// What became of the log's rows. Each row read is counted in exactly one of the other
// counts, in this order of precedence: other signals, other codes, unmapped parameters,
// outside the window, kept.
struct EventLogCounts {
  long long read = 0;
  long long kept = 0;
  long long outside = 0;
  long long other_codes = 0;
  long long unmapped = 0;
  long long other_signals = 0;
  std::map<long long, long long> unmapped_parameters;  // parameter -> rows
};

// The rows kept, in time order (rows of one time in the log's order), and the window.
struct EventLog {
  std::deque<LogRow> rows;
  long long from = 0;  // the window's start: the query's, or the earliest kept row's
  EventLogCounts counts;
  bool several_signals = false;  // the log names more than one signal
};

// Reads the log at `path`. False, with *error set to one or more lines "FILE:LINE: error:
// ..." for a malformed row (a bad timestamp, a code or parameter that is no whole number,
// a parameter of a kept row beyond 4294967295, a row with another number of fields than
// the header), a missing or ambiguous column, a column named twice, several signals
// without query.signal_given, no row of the signal given, or no row kept in the window.
bool ReadEventLog(const std::string& path, const EventLogQuery& query, EventLog* log,
                  std::string* error);

// The lines of `log`'s rows on either side of its widest gap, and the gap, when the kept
// rows span far more than their number suggests: a gap of more than a day that is more
// than half the whole span, as one stray row from another year makes. False when there
// is none.
struct LogGap {
  long long before_line = 0;
  long long after_line = 0;
  long long seconds = 0;
  long long span_seconds = 0;
};
bool FindStrayGap(const EventLog& log, LogGap* gap);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_TRAFFIC_EVENT_LOG_H
