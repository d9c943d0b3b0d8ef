#include "tools/lib/figures/figure_writers.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>
#include <vector>

#include "code/signal.h"
#include "tools/lib/text/csv_writer.h"
#include "tools/lib/text/text_table.h"

namespace junctra::tools {

namespace {

using Row = std::vector<std::string>;

const Row kStreamHeader = {"Stream",    "Detections", "At red",  "Greens",  "Longest wait",
                           "Mean wait", "Unserved",   "Green s", "Amber s", "Red s"};
const Row kPhaseHeader = {"Phase", "Runs", "Seconds"};

long double MeanWait(const StreamFigures& stream) {
  return stream.total_wait / static_cast<long double>(stream.served);
}

// The figures of a stream as the tables show them; `none` stands for a wait that no
// detection had.
Row StreamRow(const StreamFigures& stream, const std::string& none) {
  char mean[32];
  std::snprintf(mean, sizeof mean, "%.1Lf", stream.served ? MeanWait(stream) : 0.0L);
  return {stream.name,
          std::to_string(stream.detections),
          std::to_string(stream.at_red),
          std::to_string(stream.greens),
          stream.served ? std::to_string(stream.longest_wait) : none,
          stream.served ? mean : none,
          std::to_string(stream.unserved),
          std::to_string(stream.seconds[SignalSetting::ecGreen]),
          std::to_string(stream.seconds[SignalSetting::ecAmber]),
          std::to_string(stream.seconds[SignalSetting::ecRed])};
}

Row PhaseRow(const PhaseFigures& phase) {
  return {phase.name, std::to_string(phase.runs), std::to_string(phase.seconds)};
}

void WriteTextTable(const std::vector<Row>& rows, std::ostream& out) {
  PrintRows(rows, ColumnWidths(rows), out);
}

void WriteTextStreams(const std::vector<StreamFigures>& streams, std::size_t lost,
                      std::ostream& out) {
  std::vector<Row> rows = {kStreamHeader};
  for (const StreamFigures& stream : streams) rows.push_back(StreamRow(stream, "-"));
  WriteTextTable(rows, out);
  if (lost > 0) out << "Detections under a name no stream has: " << lost << '\n';
}

nlohmann::ordered_json JsonStreams(const std::vector<StreamFigures>& streams) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const StreamFigures& stream : streams) {
    nlohmann::ordered_json entry = {
        {"name", stream.name},
        {"detections", stream.detections},
        {"at_red", stream.at_red},
        {"greens", stream.greens},
        {"served", stream.served},
        {"unserved", stream.unserved},
        {"longest_wait", nullptr},
        {"mean_wait", nullptr},
        {"green_seconds", stream.seconds[SignalSetting::ecGreen]},
        {"amber_seconds", stream.seconds[SignalSetting::ecAmber]},
        {"red_seconds", stream.seconds[SignalSetting::ecRed]},
    };
    if (stream.served) {
      entry["longest_wait"] = stream.longest_wait;
      entry["mean_wait"] = static_cast<double>(MeanWait(stream));
    }
    list.push_back(entry);
  }
  return list;
}

// The figures of the run without its periods.
nlohmann::ordered_json JsonRun(const RunFigures& figures, const std::string& end_note) {
  nlohmann::ordered_json document = {
      {"start", figures.start},
      {"end", figures.end},
      {"end_note", end_note},
      {"lost_detections", figures.lost_detections},
      {"streams", JsonStreams(figures.streams)},
      {"phases", nlohmann::ordered_json::array()},
  };
  for (const PhaseFigures& phase : figures.phases) {
    document["phases"].push_back(
        {{"name", phase.name}, {"runs", phase.runs}, {"seconds", phase.seconds}});
  }
  return document;
}

std::string JsonText(const nlohmann::ordered_json& value) {
  return value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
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

}  // namespace

void WriteFiguresText(const RunFigures& figures, const std::string& end_note, PeriodCutter* periods,
                      std::ostream& out) {
  out << "Run from " << figures.start << " to " << figures.end << " s (" << end_note << ")\n\n";
  WriteTextStreams(figures.streams, figures.lost_detections, out);
  out << '\n';
  std::vector<Row> rows = {kPhaseHeader};
  for (const PhaseFigures& phase : figures.phases) rows.push_back(PhaseRow(phase));
  WriteTextTable(rows, out);
  for (PeriodFigures period; periods && periods->Next(&period);) {
    out << "\nPeriod from " << period.start << " to " << period.end << " s\n\n";
    WriteTextStreams(period.streams, period.lost_detections, out);
  }
}

void WriteFiguresCsv(const RunFigures& figures, const std::string& end_note, PeriodCutter* periods,
                     std::ostream& out) {
  WriteCsvRecord({"Run from", "Run to", "Detections under no stream", "End"}, out);
  WriteCsvRecord({std::to_string(figures.start), std::to_string(figures.end),
                  std::to_string(figures.lost_detections), end_note},
                 out);
  out << "\r\n";
  WriteCsvRecord(kStreamHeader, out);
  for (const StreamFigures& stream : figures.streams) WriteCsvRecord(StreamRow(stream, ""), out);
  out << "\r\n";
  WriteCsvRecord(kPhaseHeader, out);
  for (const PhaseFigures& phase : figures.phases) WriteCsvRecord(PhaseRow(phase), out);
  if (!periods) return;
  out << "\r\n";
  Row header = {"Period from", "Period to", "Detections under no stream"};
  header.insert(header.end(), kStreamHeader.begin(), kStreamHeader.end());
  WriteCsvRecord(header, out);
  for (PeriodFigures period; periods->Next(&period);) {
    const Row when = {std::to_string(period.start), std::to_string(period.end),
                      std::to_string(period.lost_detections)};
    for (const StreamFigures& stream : period.streams) {
      Row row = when;
      const Row figures_row = StreamRow(stream, "");
      row.insert(row.end(), figures_row.begin(), figures_row.end());
      WriteCsvRecord(row, out);
    }
  }
}

void WriteFiguresJson(const RunFigures& figures, const std::string& end_note, PeriodCutter* periods,
                      std::ostream& out) {
  std::string document = JsonText(JsonRun(figures, end_note));
  if (!periods) {
    out << document << '\n';
    return;
  }
  // The periods are written one at a time into the document's last member, so that only
  // one is held: the document without its closing brace, then each period indented to
  // its place. A dump holds no raw line end but those of its layout.
  document.resize(document.size() - 2);
  out << document << ",\n  \"periods\": [";
  const char* separator = "\n    ";
  for (PeriodFigures period; periods->Next(&period); separator = ",\n    ") {
    const std::string text = JsonText({{"start", period.start},
                                       {"end", period.end},
                                       {"lost_detections", period.lost_detections},
                                       {"streams", JsonStreams(period.streams)}});
    out << separator << IndentFollowingLines(text, "    ");
  }
  out << "\n  ]\n}\n";
}

}  // namespace junctra::tools
