#ifndef JUNCTRA_TOOLS_LIB_FIGURES_FIGURE_VALUES_H
#define JUNCTRA_TOOLS_LIB_FIGURES_FIGURE_VALUES_H

#include "tools/lib/figures/figure_names.h"
#include "tools/lib/figures/run_figures.h"

namespace junctra::tools {

// Each figure of a stream's row as one exact value, worked out in one place for every tool
// and format: junctra-report rounds it once for its tables, junctra-compare sums it over
// the replications. A figure is known only where it means something: a mean wait where
// some detection at red was served, the queue's figures where the run had the vehicles'
// arrivals, a delay per vehicle where a vehicle came, a share where there was something to
// share. The row of all streams (RunFigures::all) has none of a stream's own signal
// figures: its greens, the seconds of each colour, and so no split failure share.

// The value of `figure` for `stream`, the row of all streams when `all`, on a clock of
// `ticks_per_second`: true with *value, or false when the figure is not known there. The
// row keys (kRow, kStream), the level of service (LevelOfService) and the figures of
// phases, periods and the run are not values of a stream: false for them.
bool StreamFigureValue(const StreamFigures& stream, Figure figure, long long ticks_per_second,
                       bool all, Quotient* value);

// The decimal places a figure is shown with, in every tool and format: none for a count,
// those of a tick for a time (none for whole seconds), one for a mean time, three for a
// share from 0 to 1 and for vehicle-hours.
int PlacesOf(Figure figure, long long ticks_per_second);

// The decimal places that show a tick of `ticks_per_second` exactly: none for whole
// seconds, one for tenths.
int TickPlaces(long long ticks_per_second);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_FIGURES_FIGURE_VALUES_H
