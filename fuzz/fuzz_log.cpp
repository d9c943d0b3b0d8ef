// The event log reader and its conversion on arbitrary bytes: the bytes are a log, the
// first of them choosing how its times are written. Whatever it accepts must keep its rows
// in time order, count every row read once, and give a scenario of one record per stream
// of each kept row's channel, in time order, inside junctra's clock.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unordered_set>

#include "fuzz/scratch.h"
#include "tools/lib/traffic/detector_map.h"
#include "tools/lib/traffic/event_log.h"
#include "tools/lib/traffic/log_scenario.h"

namespace {

using namespace junctra::tools;

// Channels 1 to 16, channel 2 feeding two streams.
DetectorMap TheMap() {
  DetectorMap map;
  for (std::uint32_t channel = 1; channel <= 16; ++channel)
    map.channels.push_back({channel, "Stream " + std::to_string(channel), 1});
  map.channels.push_back({2, "Also 2", 1});
  return map;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceStreams();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string path = WriteScratchFile("log.csv", data + 1, size - 1);
  static const DetectorMap map = TheMap();
  static const std::unordered_set<std::uint32_t> channels = MappedChannels(map);
  EventLogQuery query;
  query.epoch = static_cast<EpochUnit>(data[0] % 3);
  query.codes.set(82);
  query.codes.set(1);
  query.parameters = &channels;
  query.filtered_codes.set(82);
  query.signal_given = data[0] & 4;
  query.signal = "1";
  EventLog log;
  std::string error;
  if (!ReadEventLog(path, query, &log, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  const EventLogCounts& counts = log.counts;
  if (counts.read != counts.kept + counts.outside + counts.other_codes + counts.unmapped +
                         counts.other_signals ||
      counts.kept != static_cast<long long>(log.rows.size()) || log.rows.empty())
    std::abort();
  long long expected = 0;
  for (std::size_t i = 0; i < log.rows.size(); ++i) {
    const LogRow& row = log.rows[i];
    if (i > 0 && (row.time < log.rows[i - 1].time ||
                  (row.time == log.rows[i - 1].time && row.line <= log.rows[i - 1].line)))
      std::abort();
    if (row.code == 82) expected += row.parameter == 2 ? 2 : 1;
  }
  // Only the detections of mapped channels go to the scenario.
  EventLog detections = log;
  detections.rows.clear();
  for (const LogRow& row : log.rows)
    if (row.code == 82) detections.rows.push_back(row);
  if (detections.rows.empty()) return 0;
  std::ostringstream out;
  LogScenarioSummary summary;
  bool written = false;
  const bool once = data[0] & 8;
  if (!WriteLogScenario("log.csv", &detections, map, once, out, &summary, &written, &error))
    return 0;
  if (!written || summary.records + summary.merged != expected) std::abort();
  if (!once && summary.merged != 0) std::abort();
  std::istringstream in(out.str());
  long long previous = -1, records = 0;
  for (std::string line; std::getline(in, line); ++records) {
    const long long second = std::stoll(line.substr(0, line.find(' ')));
    if (second < previous || second < 0 || second > 2147483647) std::abort();
    previous = second;
  }
  if (records != summary.records || summary.late.records != records) std::abort();
  return 0;
}
