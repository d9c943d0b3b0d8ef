/*
 * Feeds phase records as text to the extraction operator of PhaseConfiguration and compares the
 * stored result with a table of expected values. Each row gets its own record, tied to a stream
 * list that decides how many setting lines belong to the record. The table covers the optional
 * marker line that makes a phase initial, the forms a time may take, the limits on line length and
 * number range, and what is left in the input afterwards. Rows that must fail still check the
 * initial flag and the settings, but not the times.
 */
#include "code/phconfig.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "code/ssetlist.h"
#include "code/trafflst.h"
#include "tests/testutil.h"

namespace {

// Joins the setting names with commas, so one string comparison checks their number, order and
// value. No streams give the empty string.
std::string Settings(const PhaseConfiguration& record) {
  // The created list belongs to the caller; the unique_ptr deletes it on return.
  std::unique_ptr<SignalSettingList> settings(record.CreateSignalSettingList());
  std::string names;
  for (const SignalSetting* setting = settings->Begin(); setting < settings->End(); ++setting) {
    if (!names.empty()) names += ",";
    names += SettingName(*setting);
  }
  return names;
}

TEST(PhaseConfigurationTest, ReadsMarkerTimesAndOneSettingPerStream) {
  // With the asterisk in front, 999 letters make a marker line of 1000 characters, which is still
  // read. One more letter makes 1001 and the read fails, after the initial flag is set but before
  // any setting is taken.
  const std::string kLong999(999, 'a');
  const struct {
    const char* behaviour;
    bool has_streams;  // streams A and B, or none
    std::string record;
    bool fails;
    int initial;
    long long green;
    long long amber;
    const char* settings;
    const char* next;  // the next line left in the input
  } kCases[] = {
      {"plain record", true, "Go\n30 10\ngreen\nred\nnext\n", false, 0, 30, 10, "Green,Red",
       "next"},
      {"asterisk marks initial", true, "Go\n*\n30 10\ngreen\nred\nnext\n", false, 1, 30, 10,
       "Green,Red", "next"},
      {"word marks initial", true, "Go\ninitial\n30 10\ngreen\nred\nnext\n", false, 1, 30, 10,
       "Green,Red", "next"},
      {"x and a number mark initial", true, "Go\nx 5\n30 10\ngreen\nred\nnext\n", false, 1, 30, 10,
       "Green,Red", "next"},
      {"plus sign marks initial", true, "Go\n+30 10\n20 5\ngreen\nred\nnext\n", false, 1, 20, 5,
       "Green,Red", "next"},
      {"minus sign marks initial", true, "Go\n-30 10\n20 5\ngreen\nred\nnext\n", false, 1, 20, 5,
       "Green,Red", "next"},
      {"first setting on the times' line", true, "Go\n30 10 green\nred\nnext\n", false, 0, 30, 10,
       "Green,Red", "next"},
      {"times on two lines", true, "Go\n30\n10\ngreen\nred\nnext\n", false, 0, 30, 10, "Green,Red",
       "next"},
      {"octal and hex", true, "Go\n010 0x1E\ngreen\nred\nnext\n", false, 0, 8, 30, "Green,Red",
       "next"},
      {"capital hex", true, "Go\n0X1e 07\ngreen\nred\nnext\n", false, 0, 30, 7, "Green,Red",
       "next"},
      {"flashing settings", true, "Go\n30 10\nFlashing Amber\n  flash red\nnext\n", false, 0, 30,
       10, "Flashing Amber,Flashing Red", "next"},
      {"blank lines between items", true, "\nGo\n\n30\n\n10\n\ngreen\n\n red\nnext\n", false, 0, 30,
       10, "Green,Red", "next"},
      {"no streams, no setting lines", false, "Go\n5 6\nnext\n", false, 0, 5, 6, "", "next"},
      {"last setting missing", true, "Go\n30 10\ngreen\n", true, 0, 30, 10, "Green,Red", ""},
      {"last line without line end", true, "Go\n30 10\ngreen\nred", false, 0, 30, 10, "Green,Red",
       ""},
      {"time not a number", true, "Go\n*\nlong 10\ngreen\nred\n", true, 1, 30, 10, "Red,Red", ""},
      {"widest 32-bit times", true, "Go\n*\n2147483647 -2147483648\ngreen\nred\nnext\n", false, 1,
       2147483647, -2147483648LL, "Green,Red", "next"},
      {"green past 32 bits", true, "Go\n2147483648 0\ngreen\nred\n", true, 0, 30, 10, "Red,Red",
       ""},
      {"amber below 32 bits", true, "Go\n0 -2147483649\ngreen\nred\n", true, 0, 0, 10, "Red,Red",
       ""},
      {"hex past 32 bits", true, "Go\n0x80000000 0\ngreen\nred\n", true, 0, 30, 10, "Red,Red", ""},
      {"marker line of 1000 characters", true, "Go\n*" + kLong999 + "\n30 10\ngreen\nred\nnext\n",
       false, 1, 30, 10, "Green,Red", "next"},
      {"marker line of 1001 characters", true, "Go\n*" + kLong999 + "a\n30 10\ngreen\nred\n", true,
       1, 30, 10, "Red,Red", ""},
  };
  // The first line is the number of names that follow. Records keep a pointer to their list, so
  // both lists are built outside the loop and outlive them.
  std::istringstream two_streams("2\nA\nB\n");
  TrafficStreamList streams(two_streams);
  std::istringstream no_streams("0\n");
  TrafficStreamList none(no_streams);
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.behaviour);
    std::istringstream in(row.record);
    PhaseConfiguration record(row.has_streams ? &streams : &none, nullptr);
    in >> record;
    EXPECT_EQ(row.fails, in.fail());
    EXPECT_EQ(row.initial, record.IsInitial());
    // Checked for failed rows too. Settings not reached stay at steady red: a bad time leaves
    // "Red,Red", while a missing second setting leaves the green already read.
    EXPECT_EQ(row.settings, Settings(record));
    // After a failed read the times hold nothing meaningful and the loader stops.
    if (row.fails) continue;
    EXPECT_EQ(row.green, record.GetMinGreen());
    EXPECT_EQ(row.amber, record.GetMinAmber());
    std::string next;
    // Skips any line end still in front of the next line. At the end of the input getline fails
    // and the string stays empty, as rows with an empty last column expect.
    std::getline(in >> std::ws, next);
    EXPECT_EQ(row.next, next);
  }
}

TEST(PhaseConfigurationTest, NameIsTheRestOfItsLineWithTrailingBlanks) {
  std::istringstream streams_text("0\n");
  TrafficStreamList streams(streams_text);
  // The empty line and the three leading blanks are dropped, but the two trailing blanks belong to
  // the name. With no streams the record ends after its times.
  std::istringstream in("\n   Main green  \n30 5\n");
  PhaseConfiguration record(&streams, nullptr);
  in >> record;
  EXPECT_STREQ("Main green  ", record.GetName().data());
  EXPECT_EQ(&streams, record.GetTrafficStreamList());
}

}  // namespace
