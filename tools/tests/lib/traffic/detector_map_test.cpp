/*
 * Checks how a detector file becomes channel entries, from a plain channel list or from a
 * configuration that gives phases. The tests write small CSV files, read them with ReadDetectorMap
 * and flatten the result into one string, so that order, stream names and source lines are
 * compared together.
 */
#include "tools/lib/traffic/detector_map.h"

#include <gtest/gtest.h>

#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

// An entry reads as channel>stream@line and a space, the last one included, so expected strings
// end in a space.
std::string Channels(const DetectorMap& map) {
  std::string text;
  for (const DetectorChannel& entry : map.channels)
    text +=
        std::to_string(entry.channel) + ">" + entry.stream + "@" + std::to_string(entry.line) + " ";
  return text;
}

TEST(DetectorMapTest, ReadsBothFormsOfTheMap) {
  const struct Case {
    const char* name;
    std::string map;
    DetectorMapOptions options;
    std::string channels;
  } kCases[] = {
      {"a channel map",
       "Stream, Channel ,note\nMain,2,x\nSide,6,\nMain,6,\n",
       {},
       "2>Main@2 6>Side@3 6>Main@4 "},
      {"a configuration",
       "Phase,Parameter,Function\n2,1,Advance\n2,2,Presence\n4,3,Advance\n",
       {},
       "1>Phase 2@2 2>Phase 2@3 3>Phase 4@4 "},
      {"a configuration, some functions",
       "Phase,Parameter,Function\n2,1,Advance\n2,2,Presence\n4,3,ADVANCE\n",
       {"", false, "", {"advance"}},
       "1>Phase 2@2 3>Phase 4@4 "},
      {"a configuration of one device",
       "DeviceId,Phase,Parameter,Function\n7,2,1,A\n8,4,1,A\n",
       {"", true, "8", {}},
       "1>Phase 4@3 "},
  };
  for (const Case& c : kCases) {
    ScratchDirectory directory;
    directory.Write("map.csv", c.map);
    DetectorMap map;
    std::string error;
    ASSERT_TRUE(ReadDetectorMap(directory.File("map.csv"), c.options, &map, &error))
        << c.name << ": " << error;
    EXPECT_EQ(Channels(map), c.channels) << c.name;
  }
}

TEST(DetectorMapTest, APhaseListNamesThePhasesStreams) {
  ScratchDirectory directory;
  directory.Write("map.csv", "Phase,Parameter,Function\n2,1,Advance\n6,2,Advance\n");
  // Phase 2 has two streams, so channel 1 yields two entries; phase 6 is not listed and falls back
  // to "Phase 6" with its line in map.csv.
  directory.Write("phases.csv", "phase,stream\n2,Main\n2,Main left\n");
  DetectorMapOptions options;
  options.phases = directory.File("phases.csv");
  DetectorMap map;
  std::string error;
  ASSERT_TRUE(ReadDetectorMap(directory.File("map.csv"), options, &map, &error)) << error;
  // The streams named in the phase list carry its lines, for the plan's check.
  EXPECT_EQ(Channels(map), "1>Main@2 1>Main left@3 2>Phase 6@3 ");
  // Channel 1 counts once here, though it has two entries.
  EXPECT_EQ(DetectorSummaryLine("map.csv", map, false),
            "map.csv: 2 detectors read: 2 kept, 0 of other functions");
}

}  // namespace
}  // namespace junctra::tools
