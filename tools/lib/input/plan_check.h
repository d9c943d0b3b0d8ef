#ifndef JUNCTRA_TOOLS_LIB_INPUT_PLAN_CHECK_H
#define JUNCTRA_TOOLS_LIB_INPUT_PLAN_CHECK_H

#include <string>

#include "tools/lib/input/plan_reader.h"
#include "tools/lib/input/plan_streams.h"
#include "tools/lib/text/name_index.h"

namespace junctra::tools {

class Diagnostics;

// The plan-wide part of junctra-check's analysis of a configuration, for every tool that
// is given a plan: beyond what ReadPlan reports while it reads, what loads but is likely
// a mistake. Streams that share a name; and, once the phases are read and nothing in them
// is shifted, a stream that no phase turns steady green, a phase that turns none steady
// green, more than one phase marked initial, and a phase that never calls for the next
// one because it leaves that one's stream moving. Findings go to `diagnostics` under the
// name `path`.

// `streams` is StreamIndex(plan) (tools/lib/input/plan_streams.h).
void CheckPlan(const Plan& plan, const NameIndex& streams, const std::string& path,
               Diagnostics* diagnostics);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_INPUT_PLAN_CHECK_H
