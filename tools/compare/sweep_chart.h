#ifndef JUNCTRA_TOOLS_COMPARE_SWEEP_CHART_H
#define JUNCTRA_TOOLS_COMPARE_SWEEP_CHART_H

#include <iosfwd>

#include "tools/compare/comparison.h"

namespace junctra::tools {

// Draws a comparison with at least one sweep as a self-contained SVG line chart of the
// delay per vehicle: the first sweep's value along x, the delay along y on one scale for
// every plan. With one plan, a line for each stream and a
// thicker one in ink for all streams; with several, a colour for each plan, its line for
// all streams thick and solid and its streams' thin and dashed. With replications, a band
// of one standard deviation on either side of each line. The lowest delay per vehicle
// over all streams of any plan is circled and named above the plot. Each combination of
// the other sweeps' values has a panel, stacked from the top. A point where a plan did
// not run, or where no delay is known, breaks its line.
//
// Each panel is a <g class="panel"> whose data- attributes give its geometry, so that a
// test can find where a value is drawn: data-left, data-top, data-width, data-height, and
// x = left + (value - data-x-from) * data-x-scale, y = top + height - (delay - data-y-from)
// * data-y-scale. Each line is a <g class="series"> with data-plan and data-series (the
// stream's name, or "all streams"); the circled point a <g class="lowest"> with data-plan
// and data-value.
void WriteSweepChart(const Comparison& comparison, std::ostream& out);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_COMPARE_SWEEP_CHART_H
