/*
 * Turns the kept rows of an event log into scenario records and words the counts of what was kept
 * and dropped. WriteLogScenario checks the last row's second against the limit, puts the rows of a
 * second in line order, then walks the rows once and writes a record for each stream their channel
 * feeds. ChannelStreams does the lookup from channel to streams, and relies on the rows having
 * been filtered to the map's channels beforehand, with the set MappedChannels gives. SummaryLine
 * ends with the text of DroppedRowsText, so the two word the dropped rows alike.
 */
#include "tools/lib/traffic/log_scenario.h"

#include <algorithm>
#include <ostream>
#include <unordered_map>

#include "tools/lib/input/csv_reader.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/lib/traffic/scenario_writer.h"

namespace junctra::tools {

namespace {

// The latest second junctra reads in a scenario record.
constexpr long long kLatestRecord = 2147483647;
// How many unmapped channels a summary names before it counts the rest.
constexpr std::size_t kChannelsShown = 10;

// The streams of each mapped channel, in the map's order, each stream by its index.
class ChannelStreams {
 public:
  // Numbers channels and streams in the order the map first names them. Entries (5, A), (5, B),
  // (7, A) give channel 5 slot 0 with streams 0 and 1, and channel 7 slot 1 with stream 0.
  explicit ChannelStreams(const DetectorMap& map) {
    std::unordered_map<std::string, std::size_t> stream_index;
    for (const DetectorChannel& entry : map.channels) {
      // emplace keeps the slot of a channel already known. A new channel gets the current size as
      // its slot, and that equality tells that its list has yet to be added.
      const auto found = f_index.emplace(entry.channel, f_streams.size()).first;
      if (found->second == f_streams.size()) f_streams.emplace_back();
      auto stream = stream_index.find(entry.stream);
      if (stream == stream_index.end()) {
        stream = stream_index.emplace(entry.stream, f_names.size()).first;
        // Points into the map's own entries, so the map must outlive this object and keep its
        // channels unchanged.
        f_names.push_back(&entry.stream);
      }
      f_streams[found->second].push_back(stream->second);
    }
  }
  const std::vector<std::size_t>& Streams(std::uint32_t channel) const {
    // The channel must be one of the map's: the result of find is used without a test for a miss.
    return f_streams[f_index.find(channel)->second];
  }
  const std::string& Name(std::size_t stream) const { return *f_names[stream]; }
  std::size_t StreamCount() const { return f_names.size(); }

 private:
  std::unordered_map<std::uint32_t, std::size_t> f_index;
  std::vector<std::vector<std::size_t>> f_streams;
  std::vector<const std::string*> f_names;
};

// Rows of one second go out in the log's order: puts each second's rows, which come in
// time order, in the order of their lines.
void OrderSecondsByLine(EventLog* log) {
  std::deque<LogRow>& rows = log->rows;
  for (std::size_t begin = 0; begin < rows.size();) {
    const long long second = FloorDivide(rows[begin].time - log->from, kMicrosecondsPerSecond);
    std::size_t end = begin + 1;
    bool ordered = true;
    for (; end < rows.size() &&
           FloorDivide(rows[end].time - log->from, kMicrosecondsPerSecond) == second;
         ++end) {
      if (rows[end].line < rows[end - 1].line) ordered = false;
    }
    if (!ordered) {
      std::sort(rows.begin() + static_cast<std::ptrdiff_t>(begin),
                rows.begin() + static_cast<std::ptrdiff_t>(end),
                [](const LogRow& a, const LogRow& b) { return a.line < b.line; });
    }
    begin = end;
  }
}

}  // namespace

std::unordered_set<std::uint32_t> MappedChannels(const DetectorMap& map) {
  std::unordered_set<std::uint32_t> channels;
  for (const DetectorChannel& entry : map.channels) channels.insert(entry.channel);
  return channels;
}

bool WriteLogScenario(const std::string& path, EventLog* log, const DetectorMap& map,
                      bool once_per_second, std::ostream& out, LogScenarioSummary* summary,
                      bool* written, std::string* error) {
  *summary = LogScenarioSummary();
  *written = true;
  const LogRow& last = log->rows.back();
  // The rows come in time order and there must be at least one, so testing the last covers the
  // whole log before anything is written.
  const long long latest = (last.time - log->from) / kMicrosecondsPerSecond;
  if (latest > kLatestRecord) {
    *error = ErrorAt(path, last.line,
                     "the row is " + std::to_string(latest) +
                         " s after the start, beyond the latest second of a scenario (" +
                         std::to_string(kLatestRecord) + ")");
    return false;
  }
  OrderSecondsByLine(log);
  const ChannelStreams channels(map);
  std::vector<long long> last_second(channels.StreamCount(), -1);
  LateReplayCounter late;
  ScenarioWriter writer(out);
  for (const LogRow& row : log->rows) {
    const long long second = (row.time - log->from) / kMicrosecondsPerSecond;
    for (std::size_t stream : channels.Streams(row.parameter)) {
      // Seconds do not decrease along the rows, so the last second written for a stream is enough
      // to know a repeat. Actuations at 4.1 s and 4.8 s give one record and one merged, even from
      // two channels that feed the same stream.
      if (once_per_second && last_second[stream] == second) {
        ++summary->merged;
        continue;
      }
      last_second[stream] = second;
      late.Add(second);
      ++summary->records;
      if (!writer.Write(second, channels.Name(stream))) {
        *written = false;
        return true;
      }
    }
  }
  *written = writer.Flush();
  summary->late = late.Result();
  return true;
}

std::string SummaryLine(const std::string& path, const EventLogCounts& counts,
                        const LogScenarioSummary& summary, bool signal_given) {
  std::string line = path + ": " + Plural(counts.read, "row") +
                     " read: " + std::to_string(counts.kept) + " kept as " +
                     Plural(summary.records, "record");
  if (summary.merged > 0)
    line += " (" + std::to_string(summary.merged) + " more left out by --once-per-second)";
  return line + DroppedRowsText(counts, signal_given);
}

std::string DroppedRowsText(const EventLogCounts& counts, bool signal_given) {
  std::string line = ", " + std::to_string(counts.outside) + " outside the window, " +
                     std::to_string(counts.other_codes) + " of other codes, ";
  if (signal_given) line += std::to_string(counts.other_signals) + " of other signals, ";
  line += std::to_string(counts.unmapped) + " of unmapped channels";
  if (counts.unmapped_parameters.empty()) return line;
  line += " (";
  std::size_t shown = 0;
  for (const auto& [channel, rows] : counts.unmapped_parameters) {
    // With 13 unmapped channels the text names ten and ends with "and 3 more channels".
    if (shown == kChannelsShown) {
      line +=
          ", and " + std::to_string(counts.unmapped_parameters.size() - shown) + " more channels";
      break;
    }
    if (shown++ > 0) line += ", ";
    line += "channel " + std::to_string(channel) + ": " + std::to_string(rows);
  }
  return line + ")";
}

}  // namespace junctra::tools
