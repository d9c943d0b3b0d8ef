/*
 * Turns a finished comparison into a text table, CSV records or a JSON document. The figures are
 * read through the member pointers of kComparedFigures, so its order fixes the order of the
 * columns and keys. For each plan and sweep point BaseSummary finds the summary to subtract, and
 * RowOf picks from a summary the row of one stream or of all streams together. Headers and rows
 * are built by separate functions that must add the same columns in the same order: TextTitles
 * with AppendCells, CsvHeader with AppendCsvFigures. The comparison is only read, and the pointers
 * passed between the helpers point into it.
 */
#include "tools/compare/comparison_writers.h"

#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "tools/lib/figures/figure_names.h"
#include "tools/lib/figures/figure_values.h"
#include "tools/lib/text/csv_writer.h"
#include "tools/lib/text/decimal.h"
#include "tools/lib/text/text_table.h"

namespace junctra::tools {

namespace {

using Rows = std::vector<std::vector<std::string>>;
using Json = nlohmann::ordered_json;

// The level of service follows the delay per vehicle, in every table right after the
// total delay.
const std::string kLevelOfService(NameOf(Figure::kLevelOfService));

// Header and row builders alike ask this one function where the extra column goes, so a change of
// its place here moves titles and values together.
bool IsLevelOfServiceAfter(const ComparedFigure& figure) {
  return figure.figure == Figure::kTotalDelay;
}

std::string Key(const ComparedFigure& figure) { return std::string(NameOf(figure.figure)); }

// The level of service of a row's mean delay per vehicle, or empty where none is known.
std::string LevelOf(const FigureRow& row) {
  // With a count of 0 the mean stands for no measurement, and grading it would show a level for a
  // row that had no known delay.
  if (row.delay_per_vehicle.count == 0) return "";
  return std::string(1, LevelOfServiceOfDelay(row.delay_per_vehicle.mean));
}

// The places of junctra-report's tables for a single run, whose clock ticks in seconds;
// a mean over replications shows at least a tenth.
int PlacesOf(const ComparedFigure& figure, const Comparison& comparison) {
  const int places = PlacesOf(figure.figure, 1);
  return comparison.replications == 1 ? places : std::max(places, 1);
}

// With one replication the mean is that run's own value, so no deviation is shown. With several, a
// mean of 12.34 and a deviation of 1.26 at one place give "12.3 ± 1.3"; the two escaped bytes are
// the UTF-8 form of the sign.
std::string TextValue(const Spread& spread, const ComparedFigure& figure,
                      const Comparison& comparison) {
  if (spread.count == 0) return "-";
  const int places = PlacesOf(figure, comparison);
  if (comparison.replications == 1) return FormatNearestDecimal(spread.mean, places);
  return FormatNearestDecimal(spread.mean, places) + " \xc2\xb1 " +
         FormatNearestDecimal(spread.sd, places);
}

// A difference always shows its sign; one that rounds to nothing is "+0.0", never "-0.0".
std::string SignedText(double difference, int places) {
  // The sign is read from the rounded text, not from the number: -0.04 at one place gives "+0.0".
  // This relies on FormatNearestDecimal writing no minus before a value that rounds to zero.
  const std::string text = FormatNearestDecimal(difference, places);
  return text[0] == '-' ? text : "+" + text;
}

// The figure of a plan beside the base plan's: "VALUE (+DIFFERENCE)" for a compared one.
std::string TextCell(const FigureRow& row, const FigureRow* base, const ComparedFigure& figure,
                     const Comparison& comparison) {
  const Spread& spread = row.*figure.spread;
  std::string text = TextValue(spread, figure, comparison);
  // The base is null for the base plan itself and for plans before it. A figure unknown on either
  // side has no mean to subtract, so the value stands alone.
  if (!figure.compared || !base || spread.count == 0 || (base->*figure.spread).count == 0) {
    return text;
  }
  // The unrounded means are subtracted, so the bracket can differ from what the shown values
  // suggest: 10.04 against 9.96 at one place reads "10.0 (+0.1)" beside a base of "10.0".
  const double difference = spread.mean - (base->*figure.spread).mean;
  return text + " (" + SignedText(difference, PlacesOf(figure, comparison)) + ")";
}

// The number of titles is also the width of a group in PrintGrouped, so it must equal the number
// of cells AppendCells adds per row.
std::vector<std::string> TextTitles() {
  std::vector<std::string> titles;
  for (const ComparedFigure& figure : kComparedFigures) {
    if (!figure.in_text) continue;
    titles.push_back(Key(figure));
    if (IsLevelOfServiceAfter(figure)) titles.push_back(kLevelOfService);
  }
  return titles;
}

// Adds the same number of cells whether or not the plan ran, a "-" for each when it did not, so
// that later groups stay under their titles. The row is read only when the cell ran.
void AppendCells(const Cell& cell, const FigureRow* row, const FigureRow* base,
                 const Comparison& comparison, std::vector<std::string>* cells) {
  for (const ComparedFigure& figure : kComparedFigures) {
    if (!figure.in_text) continue;
    cells->push_back(cell.ran ? TextCell(*row, base, figure, comparison) : "-");
    if (!IsLevelOfServiceAfter(figure)) continue;
    const std::string level = cell.ran ? LevelOf(*row) : "";
    cells->push_back(level.empty() ? "-" : level);
  }
}

// A table under a line of group titles, each over its group of columns, left-aligned.
void PrintGrouped(const std::vector<std::string>& groups, std::size_t lead, const Rows& rows,
                  std::ostream& out) {
  // These widths serve both the title line and the rows below; they may still grow before
  // PrintRows uses them.
  std::vector<std::size_t> widths = ColumnWidths(rows);
  const std::size_t size = TextTitles().size();
  std::string line;
  for (std::size_t column = 0; column < lead; ++column) {
    // Blanks over the leading columns, which have no group title. Each column but the first has a
    // gap of two spaces before it.
    line += std::string(widths[column] + (column > 0 ? 2 : 0), ' ');
  }
  for (std::size_t group = 0; group < groups.size(); ++group) {
    const std::size_t first = lead + group * size;
    // A group is as wide as its columns and the two-space gaps between them: columns of 5, 6 and 7
    // give 2 * 2 + 18 = 22.
    std::size_t width = 2 * (size - 1);
    for (std::size_t column = first; column < first + size; ++column) width += widths[column];
    const std::size_t title = TextWidth(groups[group]);
    if (title > width) {
      // A title wider than its group widens the group's first column by the excess. Over a group
      // of 22, a title of 25 adds 3, and the groups to its right move along in the rows as well as
      // in the title line.
      widths[first] += title - width;
      width = title;
    }
    line += "  " + groups[group] + std::string(width - title, ' ');
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  out << line << '\n';
  PrintRows(rows, widths, out);
}

// The summary that a plan is compared with at this point, or null when there is none. If plan 0
// failed here and plan 1 ran, plan 2 is compared with plan 1, while plans 0 and 1 get null. When
// no plan ran, BasePlan gives the count of plans, which is past every plan, so the cells are not
// indexed with it. The base can differ from point to point.
const Summary* BaseSummary(const Comparison& comparison, std::size_t plan, std::size_t point) {
  const std::size_t base = BasePlan(comparison, point);
  if (base >= plan) return nullptr;
  return &comparison.cells[base][point].summary;
}

// An index equal to the number of streams means the row of all streams, which lets callers loop
// one step past the last stream. A null summary gives a null row, so a missing base passes
// straight through.
const FigureRow* RowOf(const Summary* summary, std::size_t stream) {
  if (!summary) return nullptr;
  return stream < summary->streams.size() ? &summary->streams[stream] : &summary->all;
}

// A row per stream, a group of columns per plan.
void WritePlansSideBySide(const Comparison& comparison, std::ostream& out) {
  Rows rows = {{"stream"}};
  for (std::size_t plan = 0; plan < comparison.plans.size(); ++plan) {
    for (const std::string& title : TextTitles()) rows[0].push_back(title);
  }
  for (std::size_t stream = 0; stream <= comparison.streams.size(); ++stream) {
    const bool all = stream == comparison.streams.size();
    std::vector<std::string> row = {all ? std::string(kAllStreamsLabel)
                                        : comparison.streams[stream]};
    for (std::size_t plan = 0; plan < comparison.plans.size(); ++plan) {
      // Without a sweep there is a single point, holding no values, so index 0 is the whole of the
      // plan's results.
      const Cell& cell = comparison.cells[plan][0];
      AppendCells(cell, RowOf(&cell.summary, stream),
                  RowOf(BaseSummary(comparison, plan, 0), stream), comparison, &row);
    }
    rows.push_back(row);
  }
  PrintGrouped(comparison.plans, 1, rows, out);
}

// For each plan, a row per sweep point, a group of columns per stream.
void WriteSweepOfPlan(const Comparison& comparison, std::size_t plan, std::ostream& out) {
  Rows rows(1);
  for (const Sweep& sweep : comparison.sweeps) rows[0].push_back(SweepTitle(sweep));
  std::vector<std::string> groups = comparison.streams;
  // The added group has the index just past the last stream, the one for which RowOf gives the row
  // of all streams.
  groups.push_back(std::string(kAllStreamsLabel));
  for (std::size_t group = 0; group < groups.size(); ++group) {
    for (const std::string& title : TextTitles()) rows[0].push_back(title);
  }
  for (std::size_t point = 0; point < comparison.points.size(); ++point) {
    std::vector<std::string> row;
    for (long long value : comparison.points[point]) row.push_back(std::to_string(value));
    const Cell& cell = comparison.cells[plan][point];
    const Summary* base = BaseSummary(comparison, plan, point);
    for (std::size_t stream = 0; stream < groups.size(); ++stream) {
      AppendCells(cell, RowOf(&cell.summary, stream), RowOf(base, stream), comparison, &row);
    }
    rows.push_back(row);
  }
  out << "Plan " << comparison.plans[plan] << '\n';
  // Each point has one value per sweep, so the number of sweeps is the number of leading columns.
  PrintGrouped(groups, comparison.sweeps.size(), rows, out);
}

void WriteFailures(const Comparison& comparison, std::ostream& out) {
  for (std::size_t plan = 0; plan < comparison.plans.size(); ++plan) {
    for (std::size_t point = 0; point < comparison.points.size(); ++point) {
      const Cell& cell = comparison.cells[plan][point];
      if (cell.ran) continue;
      out << CellName(comparison, plan, point) << ": " << cell.error << '\n';
    }
  }
}

// A number as JSON writes it: the shortest text that reads back as the same double, so
// that CSV and JSON carry the same digits.
std::string Number(double value) { return Json(value + 0.0).dump(); }

// Null where the figure is unknown, a plain number for a single replication, and an object of the
// spread for several. The object's count can be below the number of replications, since a figure
// may be known in only some of them.
Json JsonValue(const Spread& spread, const ComparedFigure& figure, const Comparison& comparison) {
  if (spread.count == 0) return nullptr;
  if (comparison.replications == 1) {
    // A figure shown without decimals is written as an integer, 12 and not 12.0. The cast drops
    // any fraction, so it suits only values that are whole in a single run.
    if (PlacesOf(figure.figure, 1) == 0) return static_cast<long long>(spread.mean);
    // Adding 0.0 turns a negative zero into a plain zero, which would otherwise be written as
    // "-0.0".
    return spread.mean + 0.0;
  }
  return Json{{"mean", spread.mean + 0.0},
              {"sd", spread.sd + 0.0},
              {"min", spread.min + 0.0},
              {"max", spread.max + 0.0},
              {"count", spread.count}};
}

// The order here must match the records of WriteComparisonCsv: plan, sweep values, row, stream,
// figures, error. The 18 figures take 36 columns for one replication and 90 for several, besides
// the level of service.
std::vector<std::string> CsvHeader(const Comparison& comparison) {
  std::vector<std::string> header = {"plan"};
  for (const Sweep& sweep : comparison.sweeps) header.push_back(SweepTitle(sweep));
  header.push_back("row");
  header.push_back("stream");
  for (const ComparedFigure& figure : kComparedFigures) {
    const std::string key = Key(figure);
    if (comparison.replications == 1) {
      header.push_back(key);
    } else {
      for (const char* part : {"_mean", "_sd", "_min", "_max"}) header.push_back(key + part);
    }
    header.push_back(key + "_difference");
    if (IsLevelOfServiceAfter(figure)) header.push_back(kLevelOfService);
  }
  header.push_back("error");
  return header;
}

// A null row, for a plan that did not run, still adds an empty field per column, so the error that
// follows lands in its own column.
void AppendCsvFigures(const Comparison& comparison, const FigureRow* row, const FigureRow* base,
                      std::vector<std::string>* record) {
  for (const ComparedFigure& figure : kComparedFigures) {
    const Spread* spread = row ? &(row->*figure.spread) : nullptr;
    const bool known = spread && spread->count > 0;
    if (comparison.replications == 1) {
      record->push_back(known ? JsonValue(*spread, figure, comparison).dump() : "");
    } else {
      // The order of these members must be that of the suffixes in CsvHeader.
      for (double Spread::*part : {&Spread::mean, &Spread::sd, &Spread::min, &Spread::max}) {
        record->push_back(known ? Number(spread->*part) : "");
      }
    }
    // Unlike the text table, this ignores the figure's compared flag: a difference is written for
    // every figure known on both sides.
    const bool compared = known && base && (base->*figure.spread).count > 0;
    record->push_back(compared ? Number(spread->mean - (base->*figure.spread).mean) : "");
    if (IsLevelOfServiceAfter(figure)) record->push_back(row ? LevelOf(*row) : "");
  }
}

Json JsonRow(const Comparison& comparison, const FigureRow& row, const FigureRow* base) {
  Json json = Json::object();
  Json difference = Json::object();
  for (const ComparedFigure& figure : kComparedFigures) {
    const Spread& spread = row.*figure.spread;
    json[Key(figure)] = JsonValue(spread, figure, comparison);
    if (IsLevelOfServiceAfter(figure)) {
      const std::string level = LevelOf(row);
      json[kLevelOfService] = level.empty() ? Json(nullptr) : Json(level);
    }
    // Without a base no "difference" object is written at all; with one, it has a key for each
    // figure, null where either side is unknown.
    if (!base) continue;
    const Spread& other = base->*figure.spread;
    difference[Key(figure)] =
        spread.count > 0 && other.count > 0 ? Json(spread.mean - other.mean + 0.0) : Json(nullptr);
  }
  if (base) json["difference"] = difference;
  return json;
}

Json JsonResult(const Comparison& comparison, std::size_t plan, std::size_t point) {
  const Cell& cell = comparison.cells[plan][point];
  Json result = {{"plan", comparison.plans[plan]}, {"values", comparison.points[point]}};
  result["error"] = cell.ran ? Json(nullptr) : Json(cell.error);
  // A plan that did not run has only its name, its sweep values and its error, so readers must
  // look at "error" before they expect "streams" or "all".
  if (!cell.ran) return result;
  const Summary* base = BaseSummary(comparison, plan, point);
  Json streams = Json::array();
  for (std::size_t stream = 0; stream < comparison.streams.size(); ++stream) {
    Json row = {{"stream", comparison.streams[stream]}};
    // The stream's name is put in first and the figures are merged after it, because the ordered
    // JSON type keeps keys in the order they were added.
    row.update(JsonRow(comparison, cell.summary.streams[stream], RowOf(base, stream)));
    streams.push_back(row);
  }
  result["streams"] = streams;
  result["all"] = JsonRow(comparison, cell.summary.all, base ? &base->all : nullptr);
  return result;
}

}  // namespace

std::string SweepTitle(const Sweep& sweep) {
  return sweep.phase + ": " + SweepTimeName(sweep.time);
}

// Without a sweep the loop adds nothing and the plan's name stands alone. Sweep and value are
// paired by index, so each point must hold a value for every sweep.
std::string CellName(const Comparison& comparison, std::size_t plan, std::size_t point) {
  std::string name = comparison.plans[plan];
  for (std::size_t sweep = 0; sweep < comparison.sweeps.size(); ++sweep) {
    name += ", " + SweepTitle(comparison.sweeps[sweep]) + " " +
            std::to_string(comparison.points[point][sweep]) + " s";
  }
  return name;
}

void WriteComparisonText(const Comparison& comparison, std::ostream& out) {
  out << "Scenario: " << comparison.scenario << '\n';
  if (comparison.replications > 1) {
    out << "Each figure: mean \xc2\xb1 sample standard deviation over " << comparison.replications
        << " replications\n";
  }
  for (const Sweep& sweep : comparison.sweeps) {
    out << "Swept: the minimum " << SweepTimeName(sweep.time) << " time of phase '" << sweep.phase
        << "', " << sweep.from << " to " << sweep.to << " s by " << sweep.step << '\n';
  }
  if (comparison.as_run) {
    out << "As run: the controller's own run, from its log; in brackets, each plan's difference "
           "in delay_per_vehicle_s from it\n";
  } else if (comparison.plans.size() > 1) {
    out << "In brackets: the difference in delay_per_vehicle_s from the first plan that ran\n";
  }
  out << '\n';
  if (comparison.sweeps.empty()) {
    WritePlansSideBySide(comparison, out);
  } else {
    for (std::size_t plan = 0; plan < comparison.plans.size(); ++plan) {
      if (plan > 0) out << '\n';
      WriteSweepOfPlan(comparison, plan, out);
    }
  }
  // The failures are collected first so that the "Not run:" heading appears only when there is one
  // to list.
  std::ostringstream failures;
  WriteFailures(comparison, failures);
  if (!failures.str().empty()) out << "\nNot run:\n" << failures.str();
}

void WriteComparisonCsv(const Comparison& comparison, std::ostream& out) {
  WriteCsvRecord(CsvHeader(comparison), out);
  for (std::size_t plan = 0; plan < comparison.plans.size(); ++plan) {
    for (std::size_t point = 0; point < comparison.points.size(); ++point) {
      const Cell& cell = comparison.cells[plan][point];
      const Summary* base = BaseSummary(comparison, plan, point);
      // A plan that did not run still gets its full set of records, each with the error. With 3
      // plans, 4 points and 5 streams, 3 * 4 * 6 = 72 records follow the header.
      for (std::size_t stream = 0; stream <= comparison.streams.size(); ++stream) {
        const bool all = stream == comparison.streams.size();
        std::vector<std::string> record = {comparison.plans[plan]};
        for (long long value : comparison.points[point]) record.push_back(std::to_string(value));
        record.push_back(std::string(all ? kAllRowKey : kStreamRowKey));
        // The row of all streams leaves the stream field empty; the field before it tells the two
        // kinds of row apart, whatever the streams are named.
        record.push_back(all ? "" : comparison.streams[stream]);
        AppendCsvFigures(comparison, cell.ran ? RowOf(&cell.summary, stream) : nullptr,
                         RowOf(base, stream), &record);
        record.push_back(cell.ran ? "" : cell.error);
        WriteCsvRecord(record, out);
      }
    }
  }
}

void WriteComparisonJson(const Comparison& comparison, std::ostream& out) {
  Json document = {{"scenario", comparison.scenario}, {"replications", comparison.replications}};
  // The key is present only when it is true, so readers must take its absence as false.
  if (comparison.as_run) document["as_run"] = true;
  // Starting from an explicit array makes a comparison without sweeps write an empty list rather
  // than null.
  Json sweeps = Json::array();
  for (const Sweep& sweep : comparison.sweeps) {
    sweeps.push_back({{"phase", sweep.phase},
                      {"time", SweepTimeName(sweep.time)},
                      {"from", sweep.from},
                      {"to", sweep.to},
                      {"step", sweep.step}});
  }
  document["sweeps"] = sweeps;
  document["plans"] = comparison.plans;
  document["streams"] = comparison.streams;
  Json results = Json::array();
  for (std::size_t plan = 0; plan < comparison.plans.size(); ++plan) {
    for (std::size_t point = 0; point < comparison.points.size(); ++point) {
      // Results form one flat list, plan by plan and point by point within a plan; each entry
      // carries its plan's name and sweep values, so its place in the list need not be decoded.
      results.push_back(JsonResult(comparison, plan, point));
    }
  }
  document["results"] = results;
  // Names are bytes as junctra read them: any that are no UTF-8 are written as U+FFFD.
  out << document.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace junctra::tools
