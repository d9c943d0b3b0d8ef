// The queue settings as the command line and a per-stream file give them.
#include "tools/lib/figures/queue_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

// Checks the queue settings from the command line to the values each stream ends up with. Options
// fill the defaults in a QueueSettings; ReadQueueFile then reads the file it names, and
// StreamSettings combines both for a given list of streams. The read has to come first, since
// StreamSettings gets the file's rows only through the settings. Both report failure by returning
// false with a message in the error string.
TEST(QueueSettingsTest, OptionsSetTheValuesOfEveryStream) {
  CLI::App app;
  QueueSettings settings;
  AddQueueOptions(app, &settings);
  // The false tells CLI11 that the string holds no program name, so its first word is already an
  // option.
  app.parse("--saturation-flow 1800 --lanes 2 --start-up-lost-time 2.5 --clearance-lost-time 0",
            false);
  EXPECT_EQ(1800, settings.defaults.saturation_flow);
  EXPECT_EQ(2, settings.defaults.lanes);
  EXPECT_EQ(2.5, settings.defaults.start_up_lost_time);
  EXPECT_EQ(0, settings.defaults.clearance_lost_time);

  // The values fail in different ways: zero, trailing text after digits, a negative number and one
  // that is too large.
  for (const char* bad : {"0", "010x", "-5", "100001"}) {
    // Each value needs a new app, because CLI11 throws when an option name is added twice to the
    // same one.
    CLI::App again;
    QueueSettings ignored;
    AddQueueOptions(again, &ignored);
    EXPECT_THROW(again.parse("--saturation-flow " + std::string(bad), false), CLI::ParseError)
        << bad;
  }
}

TEST(QueueSettingsTest, AFileSetsEachStreamAndLeavesTheRestToTheDefaults) {
  ScratchDirectory directory;
  // Header names match in any case, an empty cell leaves that value to the defaults, and quotes
  // keep the comma inside a stream's name.
  directory.Write("queues.csv",
                  "Stream,saturation_flow,LANES\n"
                  "Main Street,1800,2\n"
                  "Side Street,,\n"
                  "\"Left, turn\",1500,\n");
  QueueSettings settings;
  settings.defaults.lanes = 3;
  settings.file = directory.File("queues.csv");
  std::string error;
  ASSERT_TRUE(ReadQueueFile(&settings, &error)) << error;
  std::vector<StreamQueueSettings> resolved;
  // Results follow the order of this list, not of the file's rows. Walk has no row, so it takes
  // its lanes from the defaults.
  ASSERT_TRUE(StreamSettings(settings, {"Side Street", "Left, turn", "Main Street", "Walk"},
                             &resolved, &error))
      << error;
  ASSERT_EQ(4u, resolved.size());
  // Side Street's cell is empty and the test sets no default flow, so this is the built-in 1900.
  EXPECT_EQ(1900, resolved[0].saturation_flow);
  EXPECT_EQ(3, resolved[0].lanes);
  EXPECT_EQ(1500, resolved[1].saturation_flow);
  EXPECT_EQ(3, resolved[1].lanes);
  EXPECT_EQ(1800, resolved[2].saturation_flow);
  EXPECT_EQ(2, resolved[2].lanes);
  EXPECT_EQ(3, resolved[3].lanes);
}

TEST(QueueSettingsTest, RefusesAFileThatCannotBeTheRunsAndSaysWhere) {
  const std::vector<std::string> streams = {"Main Street", "Side Street"};
  const struct {
    const char* text;
    const char* error;  // after "FILE:"
  } kCases[] = {
      {"stream,lanes,width\nMain Street,1,3\n",
       "1: error: unknown column 'width' (the columns are stream, lanes, saturation_flow, "
       "start_up_lost_time_s and clearance_lost_time_s)"},
      {"lanes,saturation_flow\n1,1800\n", "1: error: no column named stream"},
      {"stream,lanes,Lanes\nMain Street,1,2\n", "1: error: column 'lanes' given twice"},
      {"stream,lanes\nMain Street,0\n", "2: error: lanes '0' is not a whole number from 1 to 100"},
      {"stream,start_up_lost_time_s\nMain Street,-1\n",
       "2: error: start_up_lost_time_s '-1' is not a number of seconds from 0 to 3600"},
      {"stream,lanes\nMain Street,1\n\nMain Street,2\n",
       "4: error: 'Main Street' is listed twice (first on line 2)"},
      {"stream,lanes\nMain Street,1,2\n", "2: error: 3 fields where the header has 2"},
      {"stream,lanes\nside street,2\n",
       "2: error: 'side street' is no stream of the run; did you mean 'Side Street'?"},
      {"stream,lanes\nBus lane,2\n", "2: error: 'Bus lane' is no stream of the run"},
  };
  for (const auto& test : kCases) {
    ScratchDirectory directory;
    directory.Write("queues.csv", test.text);
    QueueSettings settings;
    settings.file = directory.File("queues.csv");
    std::string error;
    std::vector<StreamQueueSettings> resolved;
    // Stream names can be checked only against the run's list, which ReadQueueFile doesn't get, so
    // a case may fail in either step; && keeps the first error.
    const bool read =
        ReadQueueFile(&settings, &error) && StreamSettings(settings, streams, &resolved, &error);
    EXPECT_FALSE(read) << test.text;
    EXPECT_EQ(settings.file + ":" + test.error, error) << test.text;
  }
}

}  // namespace
}  // namespace junctra::tools
