#ifndef JUNCTRA_TOOLS_LIB_FIGURES_FIGURE_WRITERS_H
#define JUNCTRA_TOOLS_LIB_FIGURES_FIGURE_WRITERS_H

#include <iosfwd>
#include <string>

#include "tools/lib/figures/run_figures.h"

namespace junctra::tools {

// A run's figures in the formats the tools write them in, one function per format, under
// the names of figure_names.h. Every figure is rounded once, from its exact value, to
// the places it is shown with (decimal.h), and shows the same in text, CSV and JSON:
// times to the run's ticks (whole seconds for junctra's own runs), means to a tenth of a
// second, shares to a thousandth, total delays to a thousandth of a vehicle-hour.
//
// The queue figures are written only when some stream has them (StreamFigures::has_queue);
// the row of all streams has none of a stream's own signal figures (its greens and the
// seconds of each colour).

// What the figures do not say about themselves.
struct FigureNotes {
  std::string end_note;    // where the run's end came from
  std::string queue_note;  // empty, or why there are no figures of the queue
  // The time of day of the run's second 0, in seconds from midnight, or negative for
  // none. With one, the spans and periods are also shown as times of day.
  long long clock = -1;
};

// The tables that a CSV output can hold, one at a time.
enum class FigureTable { kStreams, kPhases, kPeriods, kRun };

// Aligned text for people (text_table.h), "-" where a figure has no value: a line with
// the stretch the figures cover and where the run's end came from, the queue note when
// there is one, the stream table (and the queue table beside it), the phase table, the
// cycle, then, with a `periods` cutter (it may be null), each period's streams.
void WriteFiguresText(const RunFigures& figures, const FigureNotes& notes, PeriodCutter* periods,
                      std::ostream& out);

// CSV (RFC 4180, through WriteCsvRecord): one table, `table`, a header record and its
// records, empty fields where a figure has no value. kPeriods takes the records of every
// period from `periods`, which must then not be null: a row for each stream and one for
// all streams of each period, after the period's bounds. The stream and period tables
// tell a stream's row from the row of all streams by their first column, `row`.
void WriteFiguresCsv(const RunFigures& figures, const FigureNotes& notes, FigureTable table,
                     PeriodCutter* periods, std::ostream& out);

// One JSON document: the run's members, its streams, all streams, its phases, and with
// periods their streams. A figure without a value is null. Bytes of a name that are not
// UTF-8 are replaced by U+FFFD, which JSON requires.
void WriteFiguresJson(const RunFigures& figures, const FigureNotes& notes, PeriodCutter* periods,
                      std::ostream& out);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_FIGURES_FIGURE_WRITERS_H
