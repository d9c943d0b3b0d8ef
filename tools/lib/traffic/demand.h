#ifndef JUNCTRA_TOOLS_DEMAND_H
#define JUNCTRA_TOOLS_DEMAND_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// Traffic demand, the vehicles per stream and period of a count survey, and the arrivals
// drawn from it as a junctra scenario.
//
// A demand file is a CSV file with a header row and the columns `stream`, `from`, `to`
// and one of `vehicles` (the count in the period) or `veh_per_hour`, in any order; header
// names match without regard to case or surrounding blanks. Times are seconds, hh:mm or
// hh:mm:ss; counts are decimal numbers, fractions allowed. Rows may overlap, their demands
// adding up, and come in any order.

// One row of a demand file: `vehicles` are due in [from, to) on `stream`.
struct DemandRow {
  std::string stream;
  long long from = 0;   // seconds
  long long to = 0;     // seconds, after from
  double vehicles = 0;  // the count in [from, to): `vehicles`, or veh_per_hour * (to - from) / 3600
  long long line = 0;   // the row's line in the file
};

struct ArrivalOptions {
  std::uint64_t seed = 1;
  bool uniform = false;    // poisson when false
  double min_headway = 0;  // seconds
};

// The latest `to` a demand row may have: every arrival falls on a second before it, and
// junctra reads a scenario's times as signed 32-bit numbers.
constexpr long long kLatestDemandEnd = 2147483648LL;

// Reads a demand CSV file (RFC 4180, header row; libcsv). False with *error set to
// "FILE:LINE: error: ..." (one line) at the first bad row: a missing, unknown or repeated
// column, a row with another number of fields than the header, an unreadable time or
// count, a negative count, `to` not after `from` or beyond kLatestDemandEnd, or a stream
// name that junctra could not read back from a scenario (empty, starting with a blank,
// holding a line end, a NUL or a Ctrl-Z byte, ending with a carriage return, or longer
// than 79 characters).
bool ReadDemand(const std::string& path, std::vector<DemandRow>* rows, std::string* error);

// How arrivals are drawn. Each stream's rows are summed into one demand over time, a
// constant rate between any two successive row boundaries, and each stream is drawn on
// its own: its random numbers come from a generator seeded from the seed and the stream's
// name, so that adding, removing or reordering other streams leaves its arrivals alone.
//
// poisson: a Poisson process at the summed rate, which is what independent Poisson
//   processes for overlapping rows add up to. With a minimum headway h, every vehicle is
//   followed by h seconds without arrivals, after which the process runs at the raised
//   rate r / (1 - r h), so that the mean headway stays 1 / r and the mean count that of
//   the demand: exponential headways shifted by h. This needs r h < 1 everywhere.
// uniform: vehicle k (from 0) of a stream arrives where the stream's cumulative demand,
//   counted from its first row, reaches k + 1/2. A row with a whole count n alone in its
//   period gets exactly n vehicles, evenly spaced with half a spacing at either end;
//   fractional counts carry over: four successive periods of 2.5 vehicles give 10.
//   Successive arrivals are never closer than the shortest spacing of the periods they
//   fall in, so a minimum headway h needs r h <= 1 everywhere.
//
// A vehicle's record is its arrival time rounded down to the whole second. Arrivals of
// one stream are at least h apart, so its records are at least h apart when h is whole
// (floor(h) apart otherwise).

// False, with *error set to "PATH:LINE: error: ..." for the first row where a stream's
// demand exceeds what `options.min_headway` allows (see above).
bool CheckHeadway(const std::string& path, const std::vector<DemandRow>& rows,
                  const ArrivalOptions& options, std::string* error);

// Writes junctra's scenario for the rows: one record "TIME NAME\n" per vehicle, in time
// order, ties in the order of the rows (a vehicle counting as the earliest of its
// stream's rows whose period holds it). The same rows and options give the same bytes on
// every machine. Rows must be as ReadDemand gives them; where CheckHeadway fails, the
// demand beyond what the headway allows is not drawn.
void WriteScenario(const std::vector<DemandRow>& rows, const ArrivalOptions& options,
                   std::ostream& out);

#endif  // JUNCTRA_TOOLS_DEMAND_H
