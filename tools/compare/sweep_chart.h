#ifndef JUNCTRA_TOOLS_COMPARE_SWEEP_CHART_H
#define JUNCTRA_TOOLS_COMPARE_SWEEP_CHART_H

#include <iosfwd>

#include "tools/compare/comparison.h"

namespace junctra::tools {

// Draws a comparison with at least one sweep as a self-contained SVG line chart: the
// first sweep's value along x, the mean wait along y, a line for each stream and a
// thicker one for all streams, and, with replications, a band of one standard deviation
// on either side of each line. The value with the lowest mean wait over all streams is
// marked. There is a panel for each plan and each combination of the other sweeps'
// values, stacked from the top. A point where a plan did not run, or where no wait is
// known, breaks its line.
//
// Each panel is a <g class="panel"> whose data- attributes give its geometry, so that a
// test can find where a value is drawn: data-left, data-top, data-width, data-height, and
// x = left + (value - data-x-from) * data-x-scale, y = top + height - (wait - data-y-from)
// * data-y-scale.
void WriteSweepChart(const Comparison& comparison, std::ostream& out);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_COMPARE_SWEEP_CHART_H
