// The plan-wide findings that every tool given a plan prints: what loads but is likely a
// mistake, each at the line it stands on.
#include "tools/lib/input/plan_check.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tools/lib/input/plan_streams.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

// The findings of the plan `text`, the plan's path shown as "plan.ixc".
std::string Findings(const std::string& text) {
  ScratchDirectory directory;
  directory.Write("plan.ixc", text);
  Diagnostics read;  // what the reader itself reports is not this module's
  const Plan plan = ReadPlan(directory.File("plan.ixc"), &read);
  Diagnostics diagnostics;
  CheckPlan(plan, StreamIndex(plan), "plan.ixc", &diagnostics);
  std::ostringstream out;
  diagnostics.Print(out);
  return out.str();
}

TEST(PlanCheckTest, FindsWhatLoadsButIsLikelyAMistake) {
  const struct {
    const char* name;
    const char* plan;
    const char* findings;  // every finding, in file order
  } kCases[] = {
      {"Sound", "2\nMain\nSide\n2\nMain go\n30 5\ngreen\nred\nSide go\n20 5\nred\ngreen\n", ""},
      {"StreamNoPhaseServes", "2\nMain\nSide\n1\nMain go\n30 5\ngreen\nred\n",
       "plan.ixc:3: warning: no phase turns stream 'Side' steady green: its detections are "
       "ignored\n"},
      {"TwoStreamsOfOneName", "2\nMain\nMain\n1\nGo\n30 5\ngreen\ngreen\n",
       "plan.ixc:3: warning: stream 2 has the same name as stream 1 (line 2), 'Main': every "
       "detection under that name reaches both\n"},
      {"PhaseServesNothing", "1\nMain\n2\nMain go\n30 5\ngreen\nAll red\n5 0\nred\n",
       "plan.ixc:7: warning: phase 'All red' turns no stream steady green: no detection calls "
       "for it, and it runs only when its turn comes\n"},
  };
  for (const auto& test : kCases) {
    EXPECT_EQ(test.findings, Findings(test.plan)) << test.name;
  }
}

TEST(PlanCheckTest, AShiftedPlanDrawsNoFindingsOfItsPhases) {
  // "08 10" is read as the green 0 and the amber 8, and "10" as the first setting line:
  // every line after it is read one line off, and what that would bring is left out.
  EXPECT_EQ("", Findings("1\nMain\n1\nGo\n08 10\ngreen\n"));
}

}  // namespace
}  // namespace junctra::tools
