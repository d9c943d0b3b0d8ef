#ifndef JUNCTRA_TOOLS_RUNSVG_H
#define JUNCTRA_TOOLS_RUNSVG_H

#include <iosfwd>

#include "tools/runlog.h"

// Writes a self-contained SVG signal timing diagram of the run from its first heading to
// `end`: one row per stream with a bar for each interval coloured by its signal
// (flashing ones hatched), a marker for each detection (filled when it found the stream
// at steady red, hollow when the stream was moving and ignored it), the phase names along
// the top at each phase change, and a time axis in seconds. The axis is scaled to keep
// the picture between 600 and 1600 pixels wide, and labels that would overlap are left
// out, so a run of thousands of phase changes stays readable.
//
// The root element carries data-start, data-plot-left and data-pixels-per-second, and
// each row's group data-stream, data-bar-top and data-bar-height: the geometry that
// maps a time and a stream to a point of the picture.
void WriteTimingDiagram(const RunLog& log, long long end, std::ostream& out);

#endif  // JUNCTRA_TOOLS_RUNSVG_H
