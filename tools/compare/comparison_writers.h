#ifndef JUNCTRA_TOOLS_COMPARE_COMPARISON_WRITERS_H
#define JUNCTRA_TOOLS_COMPARE_COMPARISON_WRITERS_H

#include <iosfwd>

#include "tools/compare/comparison.h"

namespace junctra::tools {

// A comparison written three ways. Without a sweep, the text table has a row per stream
// and a group of columns per plan; with one, a table per plan with a row per sweep point
// and a group of columns per stream. Each plan after the one the others are compared with
// shows its difference from it in brackets. With replications a figure is its mean and
// its standard deviation, "mean ± sd"; CSV and JSON add the minimum and the maximum. A
// figure that is not known (no wait where no detection was served) is "-" in text, empty
// in CSV and null in JSON; a plan that did not run at a point shows none of its figures.

void WriteComparisonText(const Comparison& comparison, std::ostream& out);

// One record per plan, sweep point and stream, and one for all streams, after a header.
void WriteComparisonCsv(const Comparison& comparison, std::ostream& out);

// One document: the scenario, the sweeps, the plans and their figures at every point.
void WriteComparisonJson(const Comparison& comparison, std::ostream& out);

// The name of a sweep's column: "PHASE: green" or "PHASE: amber".
std::string SweepTitle(const Sweep& sweep);

// A plan at a sweep point, as messages name it: "PLAN, PHASE: green 20 s".
std::string CellName(const Comparison& comparison, std::size_t plan, std::size_t point);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_COMPARE_COMPARISON_WRITERS_H
