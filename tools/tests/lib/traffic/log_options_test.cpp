// The options of a controller's log, the same in every tool: which go together, how the
// window and the codes are resolved, and the log and its detectors read as they say.
#include "tools/lib/traffic/log_options.h"

#include <gtest/gtest.h>

#include "tools/lib/cli/exit_status.h"
#include "tools/lib/input/plan_reader.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/lib/traffic/log_timestamp.h"
#include "tools/tests/support/example.h"
#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

// Parses `line` with the log's options under --log; false when CLI11 refuses it.
bool Parse(const std::string& line, LogOptions* options, bool window = true) {
  CLI::App app;
  AddLogOptions(app, "--log", options, window);
  try {
    // The false tells CLI11 that the string does not begin with a program name, so its first word
    // is parsed as an option.
    app.parse(line, false);
  } catch (const CLI::ParseError&) {
    return false;
  }
  return true;
}

TEST(LogOptionsTest, TheLogAndItsDetectorsComeTogetherAndEveryOtherOptionNeedsThem) {
  // `window` says whether --from and --to are registered at all: the same --from that needs the
  // log in one case is an unknown option in another.
  const struct {
    const char* line;
    bool window;
    bool accepted;
  } kCases[] = {
      {"", true, true},
      {"--log log.csv --detectors map.csv", true, true},
      {"--log log.csv", true, false},
      {"--detectors map.csv", true, false},
      {"--codes 82", true, false},
      {"--once-per-second", true, false},
      {"--time-column When", true, false},
      {"--from 2026-12-22", true, false},
      {"--log log.csv --detectors map.csv --from 2026-12-22", false, false},  // not the log's
      {"--log log.csv --detectors map.csv --codes 256", true, false},
      {"--log log.csv --detectors map.csv --epoch days", true, false},
  };
  for (const auto& test : kCases) {
    // Fresh options for each line, so that no value parsed for one case can carry over into the
    // next.
    LogOptions options;
    EXPECT_EQ(test.accepted, Parse(test.line, &options, test.window)) << test.line;
  }
  LogOptions options;
  ASSERT_TRUE(
      Parse("--log log.csv --detectors map.csv --codes 82,83 --once-per-second --signal 7 "
            "--functions Advance,Count --time-column When --phases phases.csv",
            &options));
  EXPECT_EQ((std::vector<long long>{82, 83}), options.codes);
  EXPECT_TRUE(options.once_per_second);
  EXPECT_EQ((std::vector<std::string>{"Advance", "Count"}), options.map.functions);
  EXPECT_EQ("When", options.query.column_names[kTimeColumn]);
  // A column that was not named stays an empty string.
  EXPECT_EQ("", options.query.column_names[kCodeColumn]);
  // The list becomes a set of 256 bits, one for each code from 0 to 255, which is why --codes 256
  // is refused above.
  const std::bitset<256> codes = VehicleCodes(options);
  EXPECT_EQ(2u, codes.count());
  EXPECT_TRUE(codes[82] && codes[83]);
  const LoggedRunRequest request = LoggedRunRequestOf(options);
  EXPECT_EQ(codes, request.vehicle_codes);
  EXPECT_TRUE(request.once_per_second);
  EXPECT_EQ("phases.csv", request.phases);
}

TEST(LogOptionsTest, ResolvesTheWindowTheEpochAndTheSignal) {
  // The name set here opens the usage errors expected below.
  SetProgramName("junctra-tool-test");
  const struct {
    const char* line;
    bool phases_read;
    const char* refused;  // the usage error, or null
  } kCases[] = {
      {"--from 2026-12-22 --to 2026-12-22", false, nullptr},  // the whole day
      {"--from 2026-12-23 --to 2026-12-22", false,
       "junctra-tool-test: --from (2026-12-23) is after --to (2026-12-22) (see junctra-tool-test "
       "--help)\n"},
      {"--codes 82,10", false, nullptr},  // a phase's code counts as a vehicle's in a scenario
      {"--codes 82,10", true,
       "junctra-tool-test: --codes 10: codes 1, 7, 8, 9, 10 and 11 are the phases' events, not a "
       "vehicle's (see junctra-tool-test --help)\n"},
  };
  for (const auto& test : kCases) {
    LogOptions options;
    CLI::App app;
    AddLogOptions(app, "--log", &options);
    // These lines all parse; a CLI::ParseError would escape and fail the test. The refusals looked
    // for come from ResolveLogOptions, which checks the values against one another.
    app.parse(std::string("--log log.csv --detectors map.csv ") + test.line, false);
    // The capture covers the resolving call alone, and an accepted line must leave it empty, so a
    // stray message fails the case too.
    testing::internal::CaptureStderr();
    const bool resolved = ResolveLogOptions(app, test.phases_read, &options);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(test.refused == nullptr, resolved) << test.line;
    EXPECT_EQ(test.refused ? test.refused : "", err) << test.line;
  }
  LogOptions options;
  CLI::App app;
  AddLogOptions(app, "--log", &options);
  // The end is written as a date although the log's own times are epoch milliseconds: the unit
  // does not stop a window from being given as a date.
  app.parse("--log log.csv --detectors map.csv --epoch milliseconds --signal 7 --to 2026-12-22",
            false);
  ASSERT_TRUE(ResolveLogOptions(app, true, &options));
  EXPECT_EQ(EpochUnit::kMilliseconds, options.query.epoch);
  EXPECT_TRUE(options.query.signal_given);
  // One --signal reaches both the log's query and the detector map's options, so that both files
  // are read for the same device.
  EXPECT_TRUE(options.map.signal_given);
  EXPECT_EQ("7", options.map.signal);
  EXPECT_TRUE(options.map.phases_elsewhere);
  EXPECT_FALSE(options.query.from_given);
  ASSERT_TRUE(options.query.to_given);
  // A date alone as the end keeps its whole day.
  long long midnight = 0;
  // The end is inclusive, so the last microsecond of 2026-12-22 is the next midnight minus 1.
  ASSERT_TRUE(ParseWindowEnd("2026-12-23 00:00:00", EpochUnit::kNone, false, &midnight));
  EXPECT_EQ(midnight - 1, options.query.to);
}

// Gives each test a plan, a log of six rows and a map of channels 2 and 6, with options that
// already point at the log and the map. GoogleTest builds a new fixture for each test, so a test
// may overwrite these files without touching another's.
class LogReadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CopyExampleFiles(f_directory, {"mainmapl.ixc"});
    f_directory.Write("log.csv",
                      "TimeStamp,EventId,Parameter\n"
                      "2026-12-22 07:00:00,1,2\n"    // a phase's green
                      "2026-12-22 07:00:01,82,2\n"   // Main Street
                      "2026-12-22 07:00:02,82,9\n"   // no stream's
                      "2026-12-22 07:00:03,83,6\n"   // not a vehicle
                      "2026-12-22 07:00:04,82,6\n"   // Side Street
                      "2026-12-22 07:00:05,1,9\n");  // a phase's green, on any channel
    // The stream names must match the plan's exactly, since ReadLogAndMap checks them against it.
    f_directory.Write("map.csv", "channel,stream\n2,Main Street\n6,Side Street\n");
    f_options.log = f_directory.File("log.csv");
    f_options.detectors = f_directory.File("map.csv");
  }

  ScratchDirectory f_directory;
  LogOptions f_options;
};

TEST_F(LogReadingTest, KeepsTheVehiclesOfMappedChannelsAndTheOtherCodesOfAnyChannel) {
  DetectorMap map;
  EventLog log;
  std::string error;
  // Codes wanted besides the vehicles'. Their parameter is a phase and not a channel, so the map's
  // channels must not filter them.
  std::bitset<256> phases;
  phases.set(1);
  ASSERT_TRUE(
      ReadLogAndMap(&f_options, f_directory.File("mainmapl.ixc"), phases, &map, &log, &error))
      << error;
  ASSERT_EQ(4u, log.rows.size());
  const long long kLines[] = {2, 3, 6, 7};
  for (std::size_t row = 0; row < log.rows.size(); ++row) {
    EXPECT_EQ(kLines[row], log.rows[row].line) << row;
  }
  EXPECT_EQ(1, log.counts.unmapped);
  EXPECT_EQ(1, log.counts.other_codes);
  // The query holds a plain pointer to a set of channels. The options outlive the call, so a
  // pointer left in them would refer to a set that is gone.
  EXPECT_EQ(nullptr, f_options.query.parameters) << "the channels are the call's own";
}

// A detector's stream that is none of the plan's is an error at the line of the file that
// names it: the phase list where a detector configuration takes its streams from one.
TEST_F(LogReadingTest, RefusesAStreamThatIsNoneOfThePlansInTheFileThatNamesIt) {
  // Replaces the fixture's map. The name differs from the plan's 'Side Street' in case alone,
  // which is enough to refuse it but close enough for a suggestion.
  f_directory.Write("map.csv", "channel,stream\n2,Main Street\n6,side street\n");
  f_directory.Write("config.csv", "Phase,Parameter,Function\n2,2,Advance\n4,6,Advance\n");
  f_directory.Write("phases.csv", "phase,stream\n2,Main Street\n4,Side Stret\n");
  const std::string plan = f_directory.File("mainmapl.ixc");
  const struct {
    const char* detectors;
    const char* phases;
    std::string error;
  } kCases[] = {
      {"map.csv", "",
       f_directory.File("map.csv") + ":3: error: 'side street' is no stream of " + plan +
           "; did you mean 'Side Street' (line 3)?"},
      {"config.csv", "phases.csv",
       f_directory.File("phases.csv") + ":3: error: 'Side Stret' is no stream of " + plan},
  };
  for (const auto& test : kCases) {
    // A copy, because the reading calls take the options by pointer and each case sets its own
    // files.
    LogOptions options = f_options;
    options.detectors = f_directory.File(test.detectors);
    // An empty name stays empty, meaning no phase list; joined to the directory it would become a
    // path.
    options.map.phases = *test.phases ? f_directory.File(test.phases) : "";
    DetectorMap map;
    EventLog log;
    std::string error;
    EXPECT_FALSE(ReadLogAndMap(&options, plan, {}, &map, &log, &error)) << test.detectors;
    EXPECT_EQ(test.error, error) << test.detectors;
    // The same through the controller's run, against the plan already read.
    Diagnostics diagnostics;
    const Plan read = ReadPlan(plan, &diagnostics);
    ControllerLog controller;
    // Cleared so that the second comparison cannot pass on the message left by the first call.
    error.clear();
    // Set by hand, as ResolveLogOptions does not run here.
    options.map.phases_elsewhere = true;
    EXPECT_FALSE(ReadControllerLog(&options, &read, plan, nullptr, &controller, &error));
    EXPECT_EQ(test.error, error) << test.detectors;
  }
}

TEST(StrayRowWarningTest, NamesTheLinesAroundAGapThatLooksLikeAWrongTimestamp) {
  EventLog log;
  // The rows stand at 0 s, 1 s and 400 days. The span is 400 * 86400 = 34560000 s, and the gap
  // after the second row is 1 s less, 34559999 s.
  const long long kDay = 86400 * kMicrosecondsPerSecond;
  log.rows = {{0, 2, 2, 82}, {kMicrosecondsPerSecond, 3, 2, 82}, {400 * kDay, 4, 2, 82}};
  EXPECT_EQ(
      "log.csv: warning: the kept rows span 34560000 s, and 34559999 s of it pass without a row, "
      "between line 3 and line 4: is a timestamp wrong? --from and --to limit the window",
      StrayRowWarning("log.csv", log));
  // Without the far row the span is 1 s, and no warning is an empty string.
  log.rows.pop_back();
  EXPECT_EQ("", StrayRowWarning("log.csv", log));
}

}  // namespace
}  // namespace junctra::tools
