#ifndef JUNCTRA_TOOLS_LIB_TRAFFIC_ARRIVALS_H
#define JUNCTRA_TOOLS_LIB_TRAFFIC_ARRIVALS_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/lib/input/late_replay.h"
#include "tools/lib/traffic/demand.h"

namespace junctra::tools {

// The arrivals drawn from a demand (tools/lib/traffic/demand.h) as a junctra scenario.

struct ArrivalOptions {
  std::uint64_t seed = 1;
  bool uniform = false;    // poisson when false
  double min_headway = 0;  // seconds
};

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
//   Demand that starts after none finds the process in balance, as if it had run at that
//   rate for ever (within a vehicle's dead time with chance r h), so that the mean count
//   over a stretch of one rate is exactly its demand. Where the rate changes from r1 to r2
//   while vehicles flow, the count after the change is off by r2 (r2 - r1) h^2 / 2 on
//   average (less than |r2 - r1| h / 2), and where demand resumes less than h after a
//   vehicle, that vehicle's dead time still holds.
// uniform: vehicle k (from 0) of a stream arrives where the stream's cumulative demand,
//   counted from its first row, reaches k + 1/2; its record is the latest second at which
//   the demand has not passed k + 1/2. The demand is summed exactly from the counts as
//   written (to the ninth decimal), so that a row of no vehicles or a later row moves no
//   arrival; only where rows whose periods' lengths have no common multiple up to 2^50 s
//   overlap is the rest of the stream placed in doubles. A row with a whole count n alone
//   in its period gets exactly n vehicles, evenly spaced with half a spacing at either
//   end; fractional counts carry over: four successive periods of 2.5 vehicles give 10.
//   Successive arrivals are never closer than the shortest spacing of the periods they
//   fall in, so a minimum headway h needs r h <= 1 everywhere, and changes nothing then.
//
// A poisson vehicle's record is its arrival time rounded down to the whole second.
// Arrivals of one stream are at least h apart, so its records are at least h apart when h
// is whole (floor(h) apart otherwise). Rows of no vehicles are no demand.

// False, with *error set to "PATH:LINE: error: ..." for the first row where a stream's
// demand exceeds what `options.min_headway` allows (see above).
bool CheckHeadway(const std::string& path, const std::vector<DemandRow>& rows,
                  const ArrivalOptions& options, std::string* error);

// Writes junctra's scenario for the rows: one record "TIME NAME\n" per vehicle, in time
// order, ties in the order of the rows (a vehicle counting as the earliest of its
// stream's rows whose period holds it). The same rows and options give the same bytes on
// every machine. Rows must be as ReadDemand gives them, and have passed CheckHeadway
// (where they have not, poisson draws one vehicle each headway beyond the limit, and
// uniform keeps no headway). Stops at the first write that `out` refuses: false then,
// true when every record reached it.
// When `late` is given, it counts how late junctra will replay the records written.
bool WriteScenario(const std::vector<DemandRow>& rows, const ArrivalOptions& options,
                   std::ostream& out, LateReplay* late = nullptr);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_TRAFFIC_ARRIVALS_H
