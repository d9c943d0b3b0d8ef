#ifndef JUNCTRA_TOOLS_LIB_TRAFFIC_EVENT_LOG_H
#define JUNCTRA_TOOLS_LIB_TRAFFIC_EVENT_LOG_H

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace junctra::tools {

// A controller's detector event log replayed as a junctra scenario.
//
// The log is a CSV file with a header row and the columns `Timestamp`, `EventCode` and
// `EventParam`, and optionally `SignalID`; header names match without regard to case or
// surrounding blanks, and other columns are ignored. Rows may come in any order. A row
// whose code counts as a vehicle and whose EventParam is a mapped detector channel
// becomes one record for each stream the channel feeds.
//
// Timestamps are the controller's local clock as written, without time zones:
// "YYYY-MM-DD HH:MM:SS", a 'T' accepted for the blank, with an optional fraction of any
// number of digits (those beyond microseconds are dropped).

// Microseconds from 1970-01-01 00:00:00 of `text`, a log timestamp as above or, when
// `date_alone` is true, also a date "YYYY-MM-DD" alone (its midnight). Surrounding blanks
// are allowed. False, leaving *microseconds alone, for anything else, years outside 0000
// to 9999 and dates that are not on the calendar included.
bool ParseLogTimestamp(const std::string& text, bool date_alone, long long* microseconds);

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long year, int month, int day);

// One row of a detector map: detector channel `channel` feeds `stream`.
struct DetectorChannel {
  long long channel = 0;
  std::string stream;
  long long line = 0;  // the row's line in the map
};

// Reads a detector map: a CSV file with a header row and the columns `channel` (a
// whole number) and `stream` (a name junctra reads back whole from a scenario), matched
// as the log's; other columns are ignored. A channel may feed several streams and
// several channels one stream, but a channel is mapped to a stream once. False with
// *error set to "FILE:LINE: error: ..." at the first bad row.
bool ReadDetectorMap(const std::string& path, std::vector<DetectorChannel>* map,
                     std::string* error);

struct EventLogOptions {
  bool signal_given = false;  // keep only the rows of `signal`
  std::string signal;
  bool from_given = false;  // else the midnight that starts the earliest row's day
  long long from = 0;       // microseconds, as ParseLogTimestamp gives them
  bool to_given = false;    // rows after `to` are skipped
  long long to = 0;
  std::vector<long long> codes = {82};  // the event codes that count as a vehicle
};

// What became of the log's rows. Each row read is counted in exactly one of the other
// counts, in this order of precedence: other signals, other codes, unmapped channels,
// outside the window, kept.
struct EventLogSummary {
  long long read = 0;
  long long kept = 0;
  long long records = 0;  // written for the kept rows: one per stream a channel feeds
  long long outside = 0;
  long long other_codes = 0;
  long long unmapped = 0;
  long long other_signals = 0;
  std::map<long long, long long> unmapped_channels;  // channel -> rows
};

// Reads the log at `path` and writes its scenario on `out`: each kept row one record per
// stream of its channel, at its second counted from options.from (rounded down), in
// time order; records of one second in the log's order, and a row's records in the
// map's order. Nothing is written when it fails: false, with *error set to one or more
// lines "FILE:LINE: error: ..." for a malformed row (a bad timestamp, a code or channel
// that is no whole number, a row with another number of fields than the header), a
// missing column, several signals without options.signal_given, no row of the signal
// given, or a record beyond the latest second of a scenario.
bool ConvertEventLog(const std::string& path, const std::vector<DetectorChannel>& map,
                     const EventLogOptions& options, std::ostream& out, EventLogSummary* summary,
                     std::string* error);

// The summary in one line, without a line end: "LOG: N rows read: N kept as N records,
// N outside the window, N of other codes, N of unmapped channels (channel C: N, ...)",
// with ", N of other signals" after the codes when `signal_given`.
std::string SummaryLine(const std::string& path, const EventLogSummary& summary, bool signal_given);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_TRAFFIC_EVENT_LOG_H
