#ifndef JUNCTRA_TOOLS_TESTS_SUPPORT_PERIODS_H
#define JUNCTRA_TOOLS_TESTS_SUPPORT_PERIODS_H

#include <gtest/gtest.h>

#include <vector>

#include "tools/lib/figures/run_figures.h"

namespace junctra::tools {

// Every period that a cutter of `log` into periods of `length` hands out; fails the calling
// test when they are not as many as it counts.
inline std::vector<PeriodFigures> Cut(const RunLog& log, long long end, long long length) {
  PeriodCutter cutter(log, end, length);
  std::vector<PeriodFigures> periods;
  for (PeriodFigures period; cutter.Next(&period);) periods.push_back(period);
  EXPECT_EQ(cutter.Count(), periods.size());
  return periods;
}

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_TESTS_SUPPORT_PERIODS_H
