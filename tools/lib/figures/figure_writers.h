#ifndef JUNCTRA_TOOLS_LIB_FIGURES_FIGURE_WRITERS_H
#define JUNCTRA_TOOLS_LIB_FIGURES_FIGURE_WRITERS_H

#include <iosfwd>
#include <string>

#include "tools/lib/figures/run_figures.h"

namespace junctra::tools {

// A run's figures in the formats the tools write them in, one function per format. Each
// writes the span of the run, the stream table and the phase table, then, with a
// `periods` cutter (it may be null), the stream table of every period it hands out.
// `end_note` says where the run's end came from.

// Aligned text for people: tables whose columns are two blanks apart, the first aligned
// left and the others right, "-" where a stream has no wait to show.
void WriteFiguresText(const RunFigures& figures, const std::string& end_note, PeriodCutter* periods,
                      std::ostream& out);

// CSV (RFC 4180, through WriteCsvRecord): one table per figure set, each a header row and
// its records, and an empty line between two tables: the run, the streams, the phases,
// and, with periods, one table of every period's streams. A stream without a wait has
// empty wait fields.
void WriteFiguresCsv(const RunFigures& figures, const std::string& end_note, PeriodCutter* periods,
                     std::ostream& out);

// One JSON document: the run's span and note, the streams and the phases, and with
// periods their streams. A stream without a wait has null waits. Bytes of a name that are
// not UTF-8 are replaced by U+FFFD, which JSON requires.
void WriteFiguresJson(const RunFigures& figures, const std::string& end_note, PeriodCutter* periods,
                      std::ostream& out);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_FIGURES_FIGURE_WRITERS_H
