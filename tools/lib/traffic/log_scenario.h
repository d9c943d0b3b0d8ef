#ifndef JUNCTRA_TOOLS_LIB_TRAFFIC_LOG_SCENARIO_H
#define JUNCTRA_TOOLS_LIB_TRAFFIC_LOG_SCENARIO_H

#include <iosfwd>
#include <string>
#include <unordered_set>

#include "tools/lib/input/late_replay.h"
#include "tools/lib/traffic/detector_map.h"
#include "tools/lib/traffic/event_log.h"

namespace junctra::tools {

// A controller's event log replayed as a junctra scenario: every detector actuation
// (a row whose code is one of the query's codes, on a mapped channel) becomes one record
// for each stream its channel feeds, at its second counted from the window's start,
// rounded down.

// The channels `map` maps, to be the query's parameters.
std::unordered_set<std::uint32_t> MappedChannels(const DetectorMap& map);

struct LogScenarioSummary {
  long long records = 0;  // written
  long long merged = 0;   // left out by `once_per_second`
  LateReplay late;
};

// Writes the scenario of `log`, read with the query's parameters set to the map's
// channels, on `out`, in time order: records of one second in the log's order, and a
// row's records in the map's order. With `once_per_second`, a stream gets at most one
// record a second: a second actuation of a stream in a second it has already been called
// in adds no call. False, with *error set, when a record would fall beyond the latest
// second junctra reads (nothing is written then); true otherwise, *written telling
// whether `out` took every record (writing stops at the first it refuses).
bool WriteLogScenario(const std::string& path, EventLog* log, const DetectorMap& map,
                      bool once_per_second, std::ostream& out, LogScenarioSummary* summary,
                      bool* written, std::string* error);

// The summary in one line, without a line end: "LOG: N rows read: N kept as N records,
// N outside the window, N of other codes, N of unmapped channels (channel C: N, ...)",
// with ", N of other signals" after the codes when `signal_given`, and the records that
// `once_per_second` left out after the records.
std::string SummaryLine(const std::string& path, const EventLogCounts& counts,
                        const LogScenarioSummary& summary, bool signal_given);

// The rows a summary line counts as dropped: ", N outside the window, N of other codes, [N
// of other signals, ]N of unmapped channels[ (channel C: N, ...)]".
std::string DroppedRowsText(const EventLogCounts& counts, bool signal_given);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_TRAFFIC_LOG_SCENARIO_H
