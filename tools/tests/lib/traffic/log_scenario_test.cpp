/*
 * Checks that the summary line of a log stays short when a great many channels are unmapped, using
 * counts filled in by hand instead of a log file.
 */
#include "tools/lib/traffic/log_scenario.h"

#include <gtest/gtest.h>

namespace junctra::tools {
namespace {

// A summary names at most ten unmapped channels, however many the log holds.
TEST(LogScenarioTest, TheSummaryStaysOneShortLine) {
  EventLogCounts counts;
  counts.read = 600000;
  counts.unmapped = 600000;
  // One row for each channel, so the counts add up to the rows read; ten channels are named and
  // 600000 - 10 = 599990 are summed up.
  for (long long channel = 1; channel <= 600000; ++channel) counts.unmapped_parameters[channel] = 1;
  const std::string line = SummaryLine("log.csv", counts, LogScenarioSummary(), false);
  EXPECT_EQ(line,
            "log.csv: 600000 rows read: 0 kept as 0 records, 0 outside the window, 0 of other "
            "codes, 600000 of unmapped channels (channel 1: 1, channel 2: 1, channel 3: 1, "
            "channel 4: 1, channel 5: 1, channel 6: 1, channel 7: 1, channel 8: 1, channel 9: 1, "
            "channel 10: 1, and 599990 more channels)");
}

}  // namespace
}  // namespace junctra::tools
