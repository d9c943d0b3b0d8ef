// The names of an input file checked against a plan's streams.
#include "tools/lib/input/plan_streams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

TEST(PlanStreamsTest, EveryNameMustBeAStreamOfThePlan) {
  struct Case {
    const char* name;
    const char* plan;
    std::vector<NamedStream> names;
    const char* error;  // "" when every name is a stream; CONFIG stands for the plan's path
  };
  const char kPlan[] = "2\nMain Street\nSide Street\n1\nGo\n5 5\ngreen\nred\n";
  const Case cases[] = {
      {"AllKnown", kPlan, {{"Side Street", 2}, {"Main Street", 3}}, ""},
      {"NoNames", kPlan, {}, ""},
      {"NearMiss",
       kPlan,
       {{"Main Street", 2}, {"side street", 4}},
       "d.csv:4: error: 'side street' is no stream of CONFIG; did you mean 'Side Street' (line "
       "3)?"},
      {"NothingNear",
       kPlan,
       {{"Elm Street", 2}},
       "d.csv:2: error: 'Elm Street' is no stream of CONFIG"},
      {"StreamsUnreadable",
       "2\nMain Street\n",
       {{"Main Street", 2}},
       "CONFIG:3: error: expected the name of stream 2 (2 streams counted on line 1), found the "
       "end of the file"},
  };
  for (const Case& test : cases) {
    ScratchDirectory directory;
    directory.Write("plan.ixc", test.plan);
    const std::string config = directory.File("plan.ixc");
    std::string error;
    const bool known = CheckPlanStreams(config, "d.csv", test.names, &error);
    std::string expected = test.error;
    // The scratch path is known only at run time, so the 6 characters of each CONFIG give way to
    // it before the comparison.
    for (std::size_t at = expected.find("CONFIG"); at != std::string::npos;
         at = expected.find("CONFIG")) {
      expected.replace(at, 6, config);
    }
    // A case without an expected error must both succeed and leave the error text empty.
    EXPECT_EQ(expected.empty(), known) << test.name;
    EXPECT_EQ(expected, error) << test.name;
  }
}

}  // namespace
}  // namespace junctra::tools
