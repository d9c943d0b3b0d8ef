#include "tools/lib/figures/figure_writers.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <ostream>
#include <utility>
#include <vector>

#include "code/signal.h"
#include "tools/lib/figures/figure_names.h"
#include "tools/lib/figures/figure_values.h"
#include "tools/lib/text/clock_time.h"
#include "tools/lib/text/csv_writer.h"
#include "tools/lib/text/decimal.h"
#include "tools/lib/text/text_table.h"

namespace junctra::tools {

namespace {

using Json = nlohmann::ordered_json;

// A figure as every format shows it: a number or a text, already rounded, or no value
// ("-" in text, an empty field in CSV, null in JSON).
struct Value {
  enum Kind { kNone, kNumber, kText };
  Kind kind = kNone;
  std::string text;
};

Value None() { return Value(); }
Value Number(std::string text) { return Value{Value::kNumber, std::move(text)}; }
Value Text(std::string text) { return Value{Value::kText, std::move(text)}; }
Value Count(std::size_t count) { return Number(std::to_string(count)); }

// A time in ticks as seconds.
std::string SecondsText(WideInteger ticks, long long ticks_per_second) {
  return FormatQuotient(ticks, static_cast<unsigned long long>(ticks_per_second),
                        TickPlaces(ticks_per_second));
}

Value Time(WideInteger ticks, long long ticks_per_second) {
  return Number(SecondsText(ticks, ticks_per_second));
}

// A mean of times that add up to `total` ticks over `count` of them, to a tenth of a
// second; none over no time at all.
Value Mean(WideInteger total, std::size_t count, long long ticks_per_second) {
  if (count == 0) return None();
  return Number(
      FormatQuotient(total, count * static_cast<unsigned long long>(ticks_per_second), 1));
}

// The figure of `stream`, or of all streams when `all` is true: the row of all streams
// has no name and none of a stream's own signal figures.
Value StreamValue(const StreamFigures& stream, Figure figure, long long ticks_per_second,
                  bool all) {
  switch (figure) {
    case Figure::kRow:
      return Text(std::string(all ? kAllRowKey : kStreamRowKey));
    case Figure::kStream:
      return all ? None() : Text(stream.name);
    case Figure::kLevelOfService: {
      const char level = LevelOfService(stream, ticks_per_second);
      return level ? Text(std::string(1, level)) : None();
    }
    default:
      break;
  }
  Quotient value;
  if (!StreamFigureValue(stream, figure, ticks_per_second, all, &value)) return None();
  return Number(
      FormatQuotient(value.numerator, value.denominator, PlacesOf(figure, ticks_per_second)));
}

Value PhaseValue(const PhaseFigures& phase, Figure figure, long long ticks_per_second) {
  const bool green = phase.greens > 0;
  switch (figure) {
    case Figure::kPhase:
      return Text(phase.name);
    case Figure::kRuns:
      return Count(phase.runs);
    case Figure::kPhaseTime:
      return Time(phase.seconds, ticks_per_second);
    case Figure::kGreens:
      return Count(phase.greens);
    case Figure::kShortestGreen:
      return green ? Time(phase.shortest_green, ticks_per_second) : None();
    case Figure::kMeanGreen:
      return Mean(phase.total_green, phase.greens, ticks_per_second);
    case Figure::kLongestGreen:
      return green ? Time(phase.longest_green, ticks_per_second) : None();
    case Figure::kMeanSplit:
      return Mean(phase.total_split, phase.splits, ticks_per_second);
    default:
      return None();
  }
}

// A moment in ticks as a time of day, the run's second 0 at `clock` seconds from
// midnight: h:mm, or h:mm:ss with `with_seconds`, and the tick's decimals when it falls
// within a second.
std::string ClockText(long long ticks, long long ticks_per_second, long long clock,
                      bool with_seconds) {
  std::string text = FormatClockTime(clock + ticks / ticks_per_second, with_seconds);
  const long long within = ticks % ticks_per_second;
  if (with_seconds && within != 0) {
    const std::string fraction = SecondsText(within, ticks_per_second);
    text += fraction.substr(fraction.find('.'));
  }
  return text;
}

bool OnWholeMinute(long long ticks, long long ticks_per_second, long long clock) {
  return ticks % ticks_per_second == 0 && (clock + ticks / ticks_per_second) % 60 == 0;
}

// "0 to 60 s", or with a clock "7:00 to 7:15" (h:mm:ss for both unless both fall on
// whole minutes).
std::string SpanText(long long from, long long to, long long ticks_per_second, long long clock) {
  if (clock < 0) {
    return SecondsText(from, ticks_per_second) + " to " + SecondsText(to, ticks_per_second) + " s";
  }
  const bool with_seconds =
      !OnWholeMinute(from, ticks_per_second, clock) || !OnWholeMinute(to, ticks_per_second, clock);
  return ClockText(from, ticks_per_second, clock, with_seconds) + " to " +
         ClockText(to, ticks_per_second, clock, with_seconds);
}

// The bound of a span that `figure` names, among the four from `first`: its start and
// its end in seconds, then both as times of day.
Value BoundValue(long long start, long long end, long long ticks_per_second,
                 const FigureNotes& notes, Figure first, Figure figure) {
  const int bound = static_cast<int>(figure) - static_cast<int>(first);
  const long long time = bound % 2 ? end : start;
  if (bound < 2) return Time(time, ticks_per_second);
  return Text(ClockText(time, ticks_per_second, notes.clock, true));
}

static_assert(static_cast<int>(Figure::kEndClock) - static_cast<int>(Figure::kStart) == 3 &&
                  static_cast<int>(Figure::kPeriodEndClock) -
                          static_cast<int>(Figure::kPeriodStart) ==
                      3,
              "a span's four bounds are named in a row");

bool IsBound(Figure first, Figure figure) {
  return figure >= first && static_cast<int>(figure) < static_cast<int>(first) + 4;
}

Value RunValue(const RunFigures& figures, const FigureNotes& notes, Figure figure) {
  const long long ticks = figures.ticks_per_second;
  if (IsBound(Figure::kStart, figure)) {
    return BoundValue(figures.start, figures.end, ticks, notes, Figure::kStart, figure);
  }
  const CycleFigures& cycle = figures.cycle;
  switch (figure) {
    case Figure::kRunStart:
      return Time(figures.run_start, ticks);
    case Figure::kRunEnd:
      return Time(figures.run_end, ticks);
    case Figure::kLostDetections:
      return Count(figures.lost_detections);
    case Figure::kCyclePhase:
      return Text(cycle.phase);
    case Figure::kCycles:
      return Count(cycle.cycles);
    case Figure::kMeanCycle:
      return Mean(cycle.total, cycle.cycles, ticks);
    case Figure::kShortestCycle:
      return cycle.cycles ? Time(cycle.shortest, ticks) : None();
    case Figure::kLongestCycle:
      return cycle.cycles ? Time(cycle.longest, ticks) : None();
    case Figure::kEndNote:
      return Text(notes.end_note);
    case Figure::kQueueNote:
      return Text(notes.queue_note);
    default:
      return None();
  }
}

Value PeriodValue(const PeriodFigures& period, const FigureNotes& notes, Figure figure) {
  if (IsBound(Figure::kPeriodStart, figure)) {
    return BoundValue(period.start, period.end, period.ticks_per_second, notes,
                      Figure::kPeriodStart, figure);
  }
  return figure == Figure::kLostDetections ? Count(period.lost_detections) : None();
}

using Columns = std::vector<Figure>;

const Columns kWaitColumns = {
    Figure::kDetections,       Figure::kDetectionsAtRed,     Figure::kGreens,
    Figure::kMeanWaitForGreen, Figure::kLongestWaitForGreen, Figure::kUnservedDetections,
    Figure::kGreenTime,        Figure::kAmberTime,           Figure::kRedTime};
const Columns kQueueColumns = {
    Figure::kVehicles,         Figure::kDelayPerVehicle, Figure::kTotalDelay,
    Figure::kDelayP95,         Figure::kLongestQueue,    Figure::kLongestQueueAt,
    Figure::kArrivalsOnGreen,  Figure::kSplitFailures,   Figure::kSplitFailureShare,
    Figure::kUnservedVehicles, Figure::kLevelOfService};
const Columns kPhaseColumns = {Figure::kPhase,        Figure::kRuns,          Figure::kPhaseTime,
                               Figure::kGreens,       Figure::kShortestGreen, Figure::kMeanGreen,
                               Figure::kLongestGreen, Figure::kMeanSplit};
const Columns kCycleColumns = {Figure::kCyclePhase, Figure::kCycles, Figure::kMeanCycle,
                               Figure::kShortestCycle, Figure::kLongestCycle};

bool HasQueue(const std::vector<StreamFigures>& streams) {
  return std::any_of(streams.begin(), streams.end(),
                     [](const StreamFigures& stream) { return stream.has_queue; });
}

// `first` followed by the wait figures and, where some stream has them, the queue figures.
Columns StreamColumns(Columns first, bool queue) {
  first.insert(first.end(), kWaitColumns.begin(), kWaitColumns.end());
  if (queue) first.insert(first.end(), kQueueColumns.begin(), kQueueColumns.end());
  return first;
}

Columns RunColumns(const FigureNotes& notes) {
  Columns columns = {Figure::kStart, Figure::kEnd};
  if (notes.clock >= 0) columns.insert(columns.end(), {Figure::kStartClock, Figure::kEndClock});
  columns.insert(columns.end(), {Figure::kRunStart, Figure::kRunEnd, Figure::kLostDetections});
  columns.insert(columns.end(), kCycleColumns.begin(), kCycleColumns.end());
  columns.insert(columns.end(), {Figure::kEndNote, Figure::kQueueNote});
  return columns;
}

Columns PeriodColumns(const FigureNotes& notes) {
  Columns columns = {Figure::kPeriodStart, Figure::kPeriodEnd};
  if (notes.clock >= 0) {
    columns.insert(columns.end(), {Figure::kPeriodStartClock, Figure::kPeriodEndClock});
  }
  columns.push_back(Figure::kLostDetections);
  return columns;
}

// A table as the text and the CSV write it: a header of figure names and rows of values.
struct Table {
  explicit Table(Columns figures) : columns(std::move(figures)) {}
  Columns columns;
  std::vector<std::vector<Value>> rows;
};

// A row of the streams' table for each stream and one for all of them, each after `before`.
void AddStreamRows(const std::vector<StreamFigures>& streams, const StreamFigures& all,
                   long long ticks_per_second, const std::vector<Value>& before, Table* table) {
  const std::size_t first = before.size();
  const auto add = [&](const StreamFigures& stream, bool is_all) {
    std::vector<Value> row = before;
    for (std::size_t column = first; column < table->columns.size(); ++column) {
      row.push_back(StreamValue(stream, table->columns[column], ticks_per_second, is_all));
    }
    table->rows.push_back(std::move(row));
  };
  for (const StreamFigures& stream : streams) add(stream, false);
  add(all, true);
}

void WriteText(const Table& table, std::ostream& out) {
  std::vector<std::vector<std::string>> rows(1);
  for (Figure figure : table.columns) rows[0].emplace_back(NameOf(figure));
  for (const std::vector<Value>& values : table.rows) {
    rows.emplace_back();
    for (const Value& value : values) {
      rows.back().push_back(value.kind == Value::kNone ? "-" : value.text);
    }
  }
  PrintRows(rows, ColumnWidths(rows), out);
}

void WriteCsvHeader(const Columns& columns, std::ostream& out) {
  std::vector<std::string> record;
  for (Figure figure : columns) record.emplace_back(NameOf(figure));
  WriteCsvRecord(record, out);
}

void WriteCsvRows(const Table& table, std::ostream& out) {
  std::vector<std::string> record;
  for (const std::vector<Value>& values : table.rows) {
    record.clear();
    for (const Value& value : values) record.push_back(value.text);
    WriteCsvRecord(record, out);
  }
}

Table PhaseTable(const RunFigures& figures) {
  Table table(kPhaseColumns);
  for (const PhaseFigures& phase : figures.phases) {
    table.rows.emplace_back();
    for (Figure figure : kPhaseColumns) {
      table.rows.back().push_back(PhaseValue(phase, figure, figures.ticks_per_second));
    }
  }
  return table;
}

// The one row of the run's own figures under `columns`.
Table RunTable(const RunFigures& figures, const FigureNotes& notes, Columns columns) {
  Table table(std::move(columns));
  table.rows.emplace_back();
  for (Figure figure : table.columns) table.rows.back().push_back(RunValue(figures, notes, figure));
  return table;
}

Json JsonValue(const Value& value) {
  switch (value.kind) {
    case Value::kNumber:
      // The rounded decimal, so that JSON holds the figure that the text shows.
      if (value.text.find('.') != std::string::npos)
        return std::strtod(value.text.c_str(), nullptr);
      if (value.text[0] == '-') return std::strtoll(value.text.c_str(), nullptr, 10);
      return std::strtoull(value.text.c_str(), nullptr, 10);
    case Value::kText:
      return value.text;
    default:
      return nullptr;
  }
}

// The members of a row, under the names of `columns`, from the column `first` on.
Json JsonObject(const Columns& columns, const std::vector<Value>& row, std::size_t first = 0) {
  Json object = Json::object();
  for (std::size_t column = first; column < columns.size(); ++column) {
    object[std::string(NameOf(columns[column]))] = JsonValue(row[column]);
  }
  return object;
}

// The streams of a run or a period: "streams", each under its name, and "all".
void AddJsonStreams(const std::vector<StreamFigures>& streams, const StreamFigures& all,
                    long long ticks_per_second, Json* document) {
  Table table(StreamColumns({Figure::kStream}, HasQueue(streams)));
  AddStreamRows(streams, all, ticks_per_second, {}, &table);
  Json list = Json::array();
  for (std::size_t row = 0; row + 1 < table.rows.size(); ++row) {
    list.push_back(JsonObject(table.columns, table.rows[row]));
  }
  (*document)["streams"] = list;
  (*document)["all"] = JsonObject(table.columns, table.rows.back(), 1);
}

std::string JsonText(const Json& value) {
  return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

// `text` with every line after its first moved right by `indent`, in one pass: inserting
// in place would move the rest of the text once per line.
std::string IndentFollowingLines(const std::string& text, const std::string& indent) {
  std::string indented;
  indented.reserve(text.size() + indent.size() * std::count(text.begin(), text.end(), '\n'));
  for (char c : text) {
    indented += c;
    if (c == '\n') indented += indent;
  }
  return indented;
}

// The stream table of a run or a period as text, then its queue table when there is one.
void WriteTextStreams(const std::vector<StreamFigures>& streams, const StreamFigures& all,
                      std::size_t lost, long long ticks_per_second, std::ostream& out) {
  const Columns key = {Figure::kStream};
  Table waits(StreamColumns(key, false));
  AddStreamRows(streams, all, ticks_per_second, {}, &waits);
  // People read the row of all streams by its label; CSV and JSON tell it by its key.
  waits.rows.back()[0] = Text(std::string(kAllStreamsLabel));
  WriteText(waits, out);
  if (lost > 0) out << "Detections under a name no stream has: " << lost << '\n';
  if (!HasQueue(streams)) return;
  Table queue(key);
  queue.columns.insert(queue.columns.end(), kQueueColumns.begin(), kQueueColumns.end());
  AddStreamRows(streams, all, ticks_per_second, {}, &queue);
  queue.rows.back()[0] = Text(std::string(kAllStreamsLabel));
  out << '\n';
  WriteText(queue, out);
}

// The streams of every period under one header, each period's rows written as it is cut.
// The columns are the run's: a period's streams have the queue figures when the run's do.
void WritePeriodsCsv(const RunFigures& figures, const FigureNotes& notes, PeriodCutter* periods,
                     std::ostream& out) {
  const Columns keys = PeriodColumns(notes);
  Columns columns = keys;
  columns.insert(columns.end(), {Figure::kRow, Figure::kStream});
  columns = StreamColumns(std::move(columns), HasQueue(figures.streams));
  WriteCsvHeader(columns, out);
  for (PeriodFigures period; periods && periods->Next(&period);) {
    std::vector<Value> before;
    for (Figure figure : keys) before.push_back(PeriodValue(period, notes, figure));
    Table rows(columns);
    AddStreamRows(period.streams, period.all, period.ticks_per_second, before, &rows);
    WriteCsvRows(rows, out);
  }
}

}  // namespace

void WriteFiguresText(const RunFigures& figures, const FigureNotes& notes, PeriodCutter* periods,
                      std::ostream& out) {
  const long long ticks = figures.ticks_per_second;
  if (figures.start == figures.run_start && figures.end == figures.run_end) {
    out << "Run from " << SpanText(figures.start, figures.end, ticks, notes.clock);
  } else {
    out << "Figures from " << SpanText(figures.start, figures.end, ticks, notes.clock)
        << " of a run from " << SpanText(figures.run_start, figures.run_end, ticks, notes.clock);
  }
  out << " (" << notes.end_note << ")\n";
  if (!notes.queue_note.empty()) out << notes.queue_note << '\n';
  out << '\n';
  WriteTextStreams(figures.streams, figures.all, figures.lost_detections, ticks, out);
  out << '\n';
  WriteText(PhaseTable(figures), out);
  out << '\n';
  WriteText(RunTable(figures, notes, kCycleColumns), out);
  for (PeriodFigures period; periods && periods->Next(&period);) {
    out << "\nPeriod from "
        << SpanText(period.start, period.end, period.ticks_per_second, notes.clock) << "\n\n";
    WriteTextStreams(period.streams, period.all, period.lost_detections, period.ticks_per_second,
                     out);
  }
}

void WriteFiguresCsv(const RunFigures& figures, const FigureNotes& notes, FigureTable table,
                     PeriodCutter* periods, std::ostream& out) {
  Table written(Columns{});
  switch (table) {
    case FigureTable::kRun:
      written = RunTable(figures, notes, RunColumns(notes));
      break;
    case FigureTable::kPhases:
      written = PhaseTable(figures);
      break;
    case FigureTable::kStreams:
      written.columns = StreamColumns({Figure::kRow, Figure::kStream}, HasQueue(figures.streams));
      AddStreamRows(figures.streams, figures.all, figures.ticks_per_second, {}, &written);
      break;
    case FigureTable::kPeriods:
      WritePeriodsCsv(figures, notes, periods, out);
      return;
  }
  WriteCsvHeader(written.columns, out);
  WriteCsvRows(written, out);
}

void WriteFiguresJson(const RunFigures& figures, const FigureNotes& notes, PeriodCutter* periods,
                      std::ostream& out) {
  const Table run = RunTable(figures, notes, RunColumns(notes));
  Json document = JsonObject(run.columns, run.rows[0]);
  AddJsonStreams(figures.streams, figures.all, figures.ticks_per_second, &document);
  Json phases = Json::array();
  const Table phase_table = PhaseTable(figures);
  for (const std::vector<Value>& row : phase_table.rows) {
    phases.push_back(JsonObject(phase_table.columns, row));
  }
  document["phases"] = phases;
  std::string text = JsonText(document);
  if (!periods) {
    out << text << '\n';
    return;
  }
  // The periods are written one at a time into the document's last member, so that only
  // one is held: the document without its closing brace, then each period indented to
  // its place. A dump holds no raw line end but those of its layout.
  text.resize(text.size() - 2);
  out << text << ",\n  \"periods\": [";
  const char* separator = "\n    ";
  const Columns period_columns = PeriodColumns(notes);
  for (PeriodFigures period; periods->Next(&period); separator = ",\n    ") {
    std::vector<Value> keys;
    for (Figure figure : period_columns) keys.push_back(PeriodValue(period, notes, figure));
    Json entry = JsonObject(period_columns, keys);
    AddJsonStreams(period.streams, period.all, period.ticks_per_second, &entry);
    out << separator << IndentFollowingLines(JsonText(entry), "    ");
  }
  out << "\n  ]\n}\n";
}

}  // namespace junctra::tools
