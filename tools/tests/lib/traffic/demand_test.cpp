/*
 * Checks that ReadDemand turns a CSV of demand into rows that carry each count twice, as a double
 * and as an exact integer. Each test writes a small file to a scratch directory, reads it back and
 * compares the rows in file order. The integer is in units of a billionth of a vehicle divided by
 * 3600, so that hourly rates over whole seconds need no further division.
 */
#include "tools/lib/traffic/demand.h"

#include <gtest/gtest.h>

#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

TEST(DemandTest, KeepsEachCountExactlyBesideItsDouble) {
  ScratchDirectory directory;
  // Times may be plain seconds or hours and minutes, so 0:01 is 60. The leading zero in 010 does
  // not make it octal: it reads as 10.
  directory.Write("d.csv",
                  "stream,from,to,vehicles\nA,0,900,2.5\nA,900,1800,010\n"
                  "B,0:00,0:01,0.1234567894\nB,60,61,0.0000000005\nC,0,1,-0\n");
  std::vector<DemandRow> rows;
  std::string error;
  ASSERT_TRUE(ReadDemand(directory.File("d.csv"), &rows, &error)) << error;
  const struct {
    long long from;
    long long to;
    double vehicles;
    long long nanos;  // the exact count in billionths
  } kRows[] = {{0, 900, 2.5, 2500000000},
               {900, 1800, 10, 10000000000},
               {0, 60, 0.1234567894, 123456789},  // beyond the ninth decimal: rounded
               {60, 61, 0.0000000005, 1},         // halves away from zero
               {0, 1, 0, 0}};
  ASSERT_EQ(rows.size(), 5u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].from, kRows[i].from) << i;
    EXPECT_EQ(rows[i].to, kRows[i].to) << i;
    EXPECT_EQ(rows[i].vehicles, kRows[i].vehicles) << i;
    EXPECT_TRUE(rows[i].units == static_cast<WideInteger>(kRows[i].nanos) * 3600) << i;
    EXPECT_EQ(rows[i].line, static_cast<long long>(i) + 2) << i;
  }
}

TEST(DemandTest, RatesPerHourBecomeExactCounts) {
  ScratchDirectory directory;
  // The rate is rounded to nine decimals before it is multiplied by the 7 seconds, giving
  // 3600000000002 units, two more than one vehicle.
  directory.Write("d.csv", "stream,from,to,veh_per_hour\nA,0,7,514.2857142857\nA,0,1,3600\n");
  std::vector<DemandRow> rows;
  std::string error;
  ASSERT_TRUE(ReadDemand(directory.File("d.csv"), &rows, &error)) << error;
  ASSERT_EQ(rows.size(), 2u);
  // 514.2857142857 veh/h over 7 s: 3600 units are one veh/h for one second.
  EXPECT_TRUE(rows[0].units == static_cast<WideInteger>(514285714286LL) * 7);
  EXPECT_TRUE(rows[1].units == kUnitsPerVehicle);
  EXPECT_DOUBLE_EQ(rows[0].vehicles, 514.2857142857 * 7 / 3600);
}

}  // namespace
}  // namespace junctra::tools
