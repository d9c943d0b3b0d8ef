/*
 * Turns record seconds into a count of late records, the largest delay and a one-line warning,
 * with all state held in a counter that must be fed in time order, hence the sort.
 */
#include "tools/lib/input/late_replay.h"

#include <algorithm>

namespace junctra::tools {

void LateReplayCounter::Add(long long second) {
  // Seconds 5, 5, 5 go out at 5, 6, 7: two late, the largest delay 2.
  const long long out = f_result.records == 0 ? second : std::max(second, f_next_free);
  ++f_result.records;
  if (out > second) {
    ++f_result.late;
    f_result.largest_delay = std::max(f_result.largest_delay, out - second);
  }
  f_next_free = out + 1;
}

LateReplay CountLateReplay(std::vector<long long> seconds) {
  std::sort(seconds.begin(), seconds.end());
  LateReplayCounter counter;
  for (long long second : seconds) counter.Add(second);
  return counter.Result();
}

std::string LateReplayLine(const LateReplay& replay) {
  if (replay.late == 0) return std::string();
  return "junctra replays at most one record a second: " + std::to_string(replay.late) + " of " +
         std::to_string(replay.records) + " records will go out late, the latest by " +
         std::to_string(replay.largest_delay) + " s";
}

}  // namespace junctra::tools
