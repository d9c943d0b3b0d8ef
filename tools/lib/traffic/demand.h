#ifndef JUNCTRA_TOOLS_LIB_TRAFFIC_DEMAND_H
#define JUNCTRA_TOOLS_LIB_TRAFFIC_DEMAND_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/lib/text/decimal.h"

namespace junctra::tools {

// Traffic demand, the vehicles per stream and period of a count survey, and the arrivals
// drawn from it as a junctra scenario.
//
// A demand file is a CSV file with a header row and the columns `stream`, `from`, `to`
// and one of `vehicles` (the count in the period) or `veh_per_hour`, in any order; header
// names match without regard to case or surrounding blanks. Times are seconds, hh:mm or
// hh:mm:ss; counts are decimal numbers, fractions allowed, read in base 10 whatever zeros
// lead them ("010" is ten). Rows may overlap, their demands adding up, and come in any
// order.

// Exact counts are kept in units of 1 / (3600 * 10^9) of a vehicle: a count with up to
// nine decimals is a whole number of them, and so is a rate of veh/h with up to nine
// decimals times a period of whole seconds.
constexpr long long kUnitsPerVehicle = 3600LL * 1000000000LL;

// One row of a demand file: `vehicles` are due in [from, to) on `stream`.
struct DemandRow {
  std::string stream;
  long long from = 0;   // seconds
  long long to = 0;     // seconds, after from
  double vehicles = 0;  // the count in [from, to): `vehicles`, or veh_per_hour * (to - from) / 3600
  // The same count exactly, in kUnitsPerVehicle units; decimals beyond the ninth are
  // rounded, halves away from zero.
  WideInteger units = 0;
  long long line = 0;  // the row's line in the file
};

// The most vehicles a demand may ask for, all rows together: junctra replays at most one
// record a second, and its clock ends at this second.
constexpr long long kMostDemandVehicles = 2147483648LL;

// The latest `to` a demand row may have: every arrival falls on a second before it, and
// junctra reads a scenario's times as signed 32-bit numbers.
constexpr long long kLatestDemandEnd = 2147483648LL;

// Reads a demand CSV file (RFC 4180, header row; libcsv). False with *error set to
// "FILE:LINE: error: ..." (one line) at the first bad row: a missing, unknown or repeated
// column, a row with another number of fields than the header, an unreadable time or
// count, a negative count, `to` not after `from` or beyond kLatestDemandEnd, the row by
// which the counts add up to more than kMostDemandVehicles, or a stream name that junctra
// could not read back from a scenario (empty, starting with a blank, holding a line end,
// a NUL or a Ctrl-Z byte, ending with a carriage return, or longer than 79 characters).
bool ReadDemand(const std::string& path, std::vector<DemandRow>* rows, std::string* error);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_TRAFFIC_DEMAND_H
