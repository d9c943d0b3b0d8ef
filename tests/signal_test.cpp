/*
 * Checks how a line of text becomes a SignalSetting and how a SignalFaceList without a stream
 * reports itself. The reader skips blank lines, takes one line, and changes the setting only if
 * the whole line is a known colour, optionally after a flashing word. The face list test captures
 * the console output and compares the separate writes.
 */
#include "code/signal.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "code/siglist.h"
#include "code/tsconfig.h"
#include "tests/testutil.h"

namespace {

TEST(SignalSettingTest, SettingLineGivesSteadyOrFlashingColours) {
  const struct {
    const char* line;
    const char* setting;
  } kCases[] = {
      {"red", "Red"},
      {"Red", "Red"},
      {"RED", "Red"},
      {"amber", "Amber"},
      {"Amber", "Amber"},
      {"green", "Green"},
      {"Green", "Green"},
      {"GREEN", "Green"},
      {"green ", "Green"},
      {"\tgreen\t", "Green"},
      {"   green", "Green"},
      {"Flashing Amber", "Flashing Amber"},
      {"flash green", "Flashing Green"},
      {"FLASH RED", "Flashing Red"},
      {"flashing \t red  ", "Flashing Red"},
      {"  Flash  Amber", "Flashing Amber"},
      // Anything else leaves the preset, steady red.
      {"flashinggreen", "Red"},
      {"flashgreen", "Red"},
      {"flashin green", "Red"},
      {"flash", "Red"},
      {"flashing", "Red"},
      {"flashing yellow", "Red"},
      {"flash green now", "Red"},
      {"yellow", "Red"},
      {"off", "Red"},
      {"green light", "Red"},
      {"dark green", "Red"},
      {"gr een", "Red"},
      {"greenish", "Red"},
  };
  for (const auto& row : kCases) {
    // The extra line shows that one line is consumed whether or not its text was recognised.
    std::istringstream in(std::string(row.line) + "\nnext\n");
    SignalSetting setting = SignalFace::sf_red;
    in >> setting;
    EXPECT_EQ(row.setting, SettingName(setting)) << '"' << row.line << '"';
    std::string next;
    EXPECT_TRUE(in >> next);
    EXPECT_EQ("next", next) << "one line read for \"" << row.line << '"';
  }
}

TEST(SignalSettingTest, UnknownLineOrEndOfInputLeavesThePreset) {
  std::istringstream in("yellow\n");
  // A preset other than red tells "left alone" apart from "set to red", which the table above
  // cannot do.
  SignalSetting setting = SignalFace::sf_flash_amber;
  EXPECT_TRUE(in >> setting);
  EXPECT_EQ("Flashing Amber", SettingName(setting));
  // Nothing is left to read, so the extraction fails, but the setting keeps its value.
  EXPECT_FALSE(in >> setting);
  EXPECT_EQ("Flashing Amber", SettingName(setting));
}

TEST(SignalSettingTest, BlankLinesBeforeTheSettingAreSkipped) {
  std::istringstream in("\n\n  \n amber\n");
  SignalSetting setting = SignalFace::sf_red;
  EXPECT_TRUE(in >> setting);
  EXPECT_EQ("Amber", SettingName(setting));
}

// A face holder that belongs to no stream says so where the face is set, at once and
// without a line end, in the same output as the lines; one that has its stream does not.
TEST(SignalFaceListTest, HolderWithoutStreamWritesItsDiagnosticAtOnce) {
  TrafficStreamConfiguration record;
  SignalFaceList orphan(nullptr, record);
  CapturedOutput output;
  orphan.SetTo(SignalFace::sf_green);
  // Comparing the list of writes, not the joined text, pins down a single write without a line
  // end.
  EXPECT_EQ(std::vector<std::string>{"NULL TRAFFIC STREAM"}, output.Writes());
  EXPECT_TRUE(orphan.IsActive());

  // One stream named A and no phases.
  Junction junction("1\nA\n0\n");
  SignalFaceList attached(junction.Stream(0), record);
  attached.SetTo(SignalFace::sf_amber);
  // The count is still 1, from the orphan above, so the attached list wrote nothing.
  EXPECT_EQ(1u, output.Writes().size());
}

}  // namespace
