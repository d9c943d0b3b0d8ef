// The configuration read as junctra reads it: the records, where each stands, and the
// message junctra ends with when it rejects the file.
#include "tools/lib/input/plan_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "code/emsg.h"
#include "code/siglist.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

const char kExample[] =
    "2\nMain Street\nSide Street\n2\nMain green\ninitial\n30 5\nGreen\nred\n"
    "Side green\n 20  10\nred\nGREEN\n";

// Reads from memory: the path is only the label that findings carry, since the characters come
// from the string's buffer. Without `findings` the printed diagnostics are dropped, so a test that
// cares about them must pass it.
Plan ReadText(const std::string& text, std::string* findings = nullptr) {
  std::istringstream in(text);
  Diagnostics diagnostics;
  Plan plan = ReadPlan("plan.ixc", in.rdbuf(), &diagnostics);
  std::ostringstream out;
  diagnostics.Print(out);
  if (findings) *findings = out.str();
  return plan;
}

TEST(PlanReaderTest, ReadsEachRecordWithItsLine) {
  std::string findings;
  const Plan plan = ReadText(kExample, &findings);
  EXPECT_EQ("", findings);
  EXPECT_EQ(nullptr, plan.rejection);
  EXPECT_TRUE(plan.streams_read);
  EXPECT_TRUE(plan.phases_read);
  ASSERT_EQ(2u, plan.streams.size());
  EXPECT_EQ("Side Street", plan.streams[1].name);
  EXPECT_EQ(3, plan.streams[1].line);
  ASSERT_EQ(2u, plan.phases.size());
  const PlanPhase& side = plan.phases[1];
  EXPECT_EQ("Side green", side.name);
  EXPECT_EQ(10, side.line);
  EXPECT_EQ(20, side.min_green);
  EXPECT_EQ(10, side.min_amber);
  ASSERT_EQ(2u, side.settings.size());
  EXPECT_TRUE(side.settings[0] == SignalFace::sf_red);
  EXPECT_TRUE(side.settings[1] == SignalFace::sf_green);
  // The columns of " 20  10" on line 11.
  EXPECT_EQ(11, plan.times[1].min_green.line);
  // Columns count from 0 and `end` is one past the last digit: the 20 fills columns 1 and 2, and
  // the 10 starts at column 5 after two blanks.
  EXPECT_EQ(1u, plan.times[1].min_green.begin);
  EXPECT_EQ(3u, plan.times[1].min_green.end);
  EXPECT_EQ(5u, plan.times[1].min_amber.begin);
  // The mark refers to its phase by index, here 0 for "Main green", and is kept apart from the
  // times and settings that follow it.
  ASSERT_EQ(1u, plan.marks.size());
  EXPECT_EQ(0u, plan.marks[0].phase);
  EXPECT_EQ(6, plan.marks[0].line);
  EXPECT_EQ("initial", plan.marks[0].text);
}

TEST(PlanReaderTest, StopsWhereJunctraStopsWithItsMessage) {
  struct Case {
    const char* name;
    const char* text;
    const ErrorMessageKey* rejection;
    bool streams_read;
    bool phases_read;
  };
  const Case cases[] = {
      {"Empty", "", &EMSG_NO_IX_STREAM_CONFIG, false, false},
      {"NoPhaseSection", "1\nA\n", &EMSG_NO_IX_PHASE_CONFIG, true, false},
      {"NegativeTime", "1\nA\n1\nP\n5 -3\ngreen\n", &EMSG_NEGATIVE_IX_PHASE_TIME, true, true},
      {"Loads", "1\nA\n1\nP\n5 3\ngreen\n", nullptr, true, true},
  };
  // Rejections are compared by the address of the message key, not by its text. A rejected plan
  // may still have both sections read: with "5 -3" the phases count as read although the negative
  // time rejects the file.
  for (const Case& test : cases) {
    const Plan plan = ReadText(test.text);
    EXPECT_EQ(test.rejection, plan.rejection) << test.name;
    EXPECT_EQ(test.streams_read, plan.streams_read) << test.name;
    EXPECT_EQ(test.phases_read, plan.phases_read) << test.name;
  }
}

// A file read by its path, and one its caller opened, read alike; one that could not be
// opened is junctra's first message.
TEST(PlanReaderTest, ReadsAPathAsTheTextOfTheFile) {
  ScratchDirectory directory;
  directory.Write("plan.ixc", kExample);
  Diagnostics diagnostics;
  const Plan plan = ReadPlan(directory.File("plan.ixc"), &diagnostics);
  EXPECT_EQ(ReadText(kExample).phases[1].name, plan.phases[1].name);
  EXPECT_EQ(0, diagnostics.ErrorCount() + diagnostics.WarningCount());

  Diagnostics missing;
  EXPECT_EQ(&EMSG_NO_CONFIGURATION, ReadPlan(directory.File("absent"), &missing).rejection);
  // A null buffer stands for a file its caller could not open. Both failures go into one
  // Diagnostics, and each is printed under its own path.
  EXPECT_EQ(&EMSG_NO_CONFIGURATION, ReadPlan("unopened.ixc", nullptr, &missing).rejection);
  std::ostringstream out;
  missing.Print(out);
  EXPECT_EQ(directory.File("absent") + ": error: cannot open the configuration file\n" +
                "unopened.ixc: error: cannot open the configuration file\n",
            out.str());
}

TEST(PlanReaderTest, WarnsOfACutNameOnlyWhenMoreThanBlanksFollow) {
  Diagnostics diagnostics;
  CheckCutName("plan.ixc", 2, "the name of stream 1", "   \t", &diagnostics);
  EXPECT_EQ(0, diagnostics.WarningCount());
  // The first call left the count at 0, so the text printed below comes from this call alone. It
  // quotes the remainder with its leading blank.
  CheckCutName("plan.ixc", 2, "the name of stream 1", " Street", &diagnostics);
  std::ostringstream out;
  diagnostics.Print(out);
  EXPECT_EQ(
      "plan.ixc:2: warning: the name of stream 1 is cut at 79 characters; the rest of the "
      "line, ' Street', is read as if it were the next line\n",
      out.str());
}

}  // namespace
}  // namespace junctra::tools
