#ifndef JUNCTRA_TOOLS_COMPARE_SWEEP_H
#define JUNCTRA_TOOLS_COMPARE_SWEEP_H

#include <string>
#include <vector>

#include "tools/lib/input/plan_reader.h"

namespace junctra::tools {

// A sweep of one phase's minimum green or amber time over FROM, FROM + STEP, ... up to TO,
// written "PHASE=FROM:TO:STEP". The phase's name is split from the range at the last '=',
// so that a name may hold one.
struct Sweep {
  enum Time { kGreen, kAmber };
  Time time = kGreen;
  std::string phase;
  long long from = 0;
  long long to = 0;
  long long step = 0;
};

// The most values one sweep may take.
constexpr long long kLongestSweep = 10000;

// "green" or "amber".
const char* SweepTimeName(Sweep::Time time);

// Reads `text` as a sweep of `time`. False with *error, which quotes the text, when it is
// malformed, FROM is greater than TO, STEP is not greater than 0 or the sweep would take
// more than kLongestSweep values.
bool ParseSweep(const std::string& text, Sweep::Time time, Sweep* sweep, std::string* error);

// The values the sweep takes, in increasing order.
std::vector<long long> SweepValues(const Sweep& sweep);

// True when `plan` has a phase of the sweep's name.
bool PlanHasPhase(const Plan& plan, const std::string& phase);

// The plan `text`, read as `plan`, with the swept time of every phase of the sweep's name
// set to `seconds`: only the number on its line changes, every other byte stays. `plan`
// is updated to read as the new text does.
std::string SweptPlan(const std::string& text, const Sweep& sweep, long long seconds, Plan* plan);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_COMPARE_SWEEP_H
