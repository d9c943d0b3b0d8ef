// The detector map reader on arbitrary bytes: the bytes are a channel map or a detector
// configuration, the first of them choosing the options. Whatever it accepts must map each
// channel to a stream junctra reads back, no pair twice, and count every detector of a
// configuration once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "fuzz/scratch.h"
#include "tools/lib/traffic/detector_map.h"
#include "tools/lib/traffic/scenario_writer.h"

using namespace junctra::tools;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceStreams();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string path = WriteScratchFile("map.csv", data + 1, size - 1);
  DetectorMapOptions options;
  options.signal_given = data[0] & 1;
  options.signal = "1";
  if (data[0] & 2) options.functions = {"Advance", "presence"};
  DetectorMap map;
  std::string error;
  if (!ReadDetectorMap(path, options, &map, &error)) {
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  if (map.channels.empty()) std::abort();
  std::set<std::pair<std::uint32_t, std::string>> pairs;
  for (const DetectorChannel& entry : map.channels) {
    if (!UnreadableStreamName(entry.stream).empty()) std::abort();
    if (!pairs.insert({entry.channel, entry.stream}).second) std::abort();
  }
  long long dropped = map.other_devices;
  for (const auto& [function, rows] : map.dropped_functions) dropped += rows;
  if (map.is_configuration && (dropped > map.rows || dropped == map.rows)) std::abort();
  DetectorSummaryLine("map.csv", map, options.signal_given);
  return 0;
}
