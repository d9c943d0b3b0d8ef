#ifndef JUNCTRA_TOOLS_LIB_DRAWING_TIMING_DIAGRAM_H
#define JUNCTRA_TOOLS_LIB_DRAWING_TIMING_DIAGRAM_H

#include <iosfwd>
#include <string>

#include "tools/lib/input/run_reader.h"

namespace junctra::tools {

// The stretch of a run that a diagram draws, in ticks of `ticks_per_second` to a second
// (whole seconds as the options give it; FitDiagramWindow puts it on the run's clock):
// from `from` (the run's start when earlier) to `to` (the run's end when negative). With a
// `clock`, the time of day of the run's second 0 in seconds from midnight, the diagram's
// times are times of day; negative for none.
struct DiagramWindow {
  long long from = 0;
  long long to = -1;
  long long clock = -1;
  long long ticks_per_second = 1;
};

// Puts `window` on the run's clock (its ticks become the run's, as the figures count
// them), checks it against the run from its first heading to `end` and resolves a missing
// end to `end`. False, with *error naming the option, when the window starts at or after
// the run's end or ends after it or at its start; the times it names are times of day
// with a clock. `from` must be below a given `to`: the caller rejects the other order as a
// usage error.
bool FitDiagramWindow(const RunLog& log, long long end, DiagramWindow* window, std::string* error);

// Writes a self-contained SVG signal timing diagram of the window of the run, which ends
// at `end`, as FitDiagramWindow left it (times in the run's ticks): one row per stream with
// a bar for each interval coloured by its signal (flashing ones hatched), a marker for each
// detection (filled when it found the stream at steady red, hollow when the stream was
// moving and ignored it), the phase names along the top at each phase change (at each
// begin green of a controller's phases, which overlap), and a time axis, in seconds, or in
// h:mm or h:mm:ss once the run lasts more than an hour or a clock is given (times of day
// from the window's clock, the ticks on whole steps of the time of day). The axis is scaled
// to keep the picture between 600 and 1600 pixels wide, and labels that would overlap are
// left out.
//
// The file grows with the picture's width, not with the run's length: intervals narrower
// than a pixel are gathered pixel column by pixel column, and each column shows every
// colour's share of its time as a part of the bar's height (flashing counted under its
// colour), columns alike merged into one shape per colour and row; markers closer than
// half their width merge into one shape; and phase change ticks closer than two pixels are
// drawn once.
//
// The root element carries data-start, data-plot-left and data-pixels-per-second, and
// each row's group data-stream, data-bar-top and data-bar-height: the geometry that
// maps a time and a stream to a point of the picture.
void WriteTimingDiagram(const RunLog& log, long long end, const DiagramWindow& window,
                        std::ostream& out);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_DRAWING_TIMING_DIAGRAM_H
