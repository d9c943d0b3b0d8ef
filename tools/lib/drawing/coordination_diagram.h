#ifndef JUNCTRA_TOOLS_LIB_DRAWING_COORDINATION_DIAGRAM_H
#define JUNCTRA_TOOLS_LIB_DRAWING_COORDINATION_DIAGRAM_H

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/lib/drawing/timing_diagram.h"
#include "tools/lib/figures/run_figures.h"
#include "tools/lib/input/run_reader.h"

namespace junctra::tools {

// The coordination diagram of a stream, as signal engineers read a long run: x is the
// time of the run (the time of day when it is known), y the seconds since the stream's
// cycle began, at its last turn to red. Each cycle is a column as wide as it lasted, red
// from its foot, then the green band from the turn to green to the green's end, and the
// amber above it, up to the cycle's length; each vehicle's arrival is a dot at its time
// and at its second of the cycle, so that the dots inside the green band are the arrivals
// on green. Flashing counts under its colour.

// What a diagram shows of a run: the streams, and the stretch with its clock, whose times
// of day then label the time axis.
struct CoordinationRequest {
  std::vector<std::size_t> streams;  // positions among the run's streams, a panel each
  DiagramWindow window;              // as FitDiagramWindow left it
};

// The positions among the run's streams of `names`, in their order, into *streams. False,
// with *error, at the first name that no stream has: "--stream 'NAME' is no stream of the
// run", followed by "; did you mean 'STREAM'?" when a stream's name differs from it only
// in case or blanks.
bool FindStreams(const RunLog& log, const std::vector<std::string>& names,
                 std::vector<std::size_t>* streams, std::string* error);

// Writes a self-contained SVG coordination diagram of the window of the run, which ends
// at `end`: one panel for each stream of the request, headed by its name and its arrivals
// on green from `figures` (the run's figures, their streams in the run's order; the share
// is left out where the figures have no arrivals), a time axis under each panel as the
// timing diagram's, a scale of seconds in the cycle beside it, and a key. The cycles are
// those of the whole run: a window shows the columns of the cycles it crosses.
//
// The file grows with the picture's size, not with the run's length: the plot is painted
// pixel column by pixel column, each column's pixels in the colour that most of the
// column's time shows there (cycles narrower than a pixel share a column, and the column
// shows where most of them are green, amber or red), and columns that look alike merge
// into one shape per colour; dots that fall on one pixel are drawn once, and dots side by
// side in a row of pixels are one stroke.
//
// The root carries data-start (seconds), data-plot-left and data-pixels-per-second; each
// panel's group data-stream, data-plot-bottom and data-pixels-per-cycle-second: the
// geometry that maps a time and a second of the cycle to a point of the picture.
void WriteCoordinationDiagram(const RunLog& log, long long end, const RunFigures& figures,
                              const CoordinationRequest& request, std::ostream& out);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_DRAWING_COORDINATION_DIAGRAM_H
