// junctra-report's reader on arbitrary bytes: the bytes are junctra's standard output.
// Whatever it accepts must give figures that add up: every stream's seconds of the three
// colours make the run's span, and the periods of a length drawn from the input make the
// whole run's figures. Every format is written, to nowhere.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "tools/lib/figures/figure_writers.h"
#include "tools/lib/figures/run_figures.h"
#include "tools/lib/input/run_reader.h"

namespace {

using junctra::tools::CheckPeriods;
using junctra::tools::ComputeFigures;
using junctra::tools::FigureNotes;
using junctra::tools::FigureTable;
using junctra::tools::PeriodCutter;
using junctra::tools::PeriodFigures;
using junctra::tools::ReadRunLog;
using junctra::tools::RunFigures;
using junctra::tools::RunLog;
using junctra::tools::StreamFigures;
using junctra::tools::WriteFiguresCsv;
using junctra::tools::WriteFiguresJson;
using junctra::tools::WriteFiguresText;

// A stream buffer that takes everything and keeps nothing.
class NullBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// The most periods an input is cut into here.
constexpr std::size_t kMostFuzzedPeriods = 10000;

void CheckSum(const std::vector<StreamFigures>& streams, long long span) {
  for (const StreamFigures& stream : streams) {
    long long seconds = 0;
    for (long long colour : stream.seconds) seconds += colour;
    if (seconds != span) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  RunLog log;
  std::string error;
  if (!ReadRunLog(in, &log, &error)) return 0;
  const long long end = log.headings.back().time;
  const RunFigures figures = ComputeFigures(log, end);
  CheckSum(figures.streams, end - figures.start);

  // A period of 1 to 256 seconds, from the input's first byte.
  const long long length = 1 + (size > 0 ? data[0] : 0);
  if (!CheckPeriods(log, end, length, &error)) return 0;
  PeriodCutter cutter(log, end, length);
  // A long run in short periods costs what its tables cost, a million periods at most: far
  // beyond what one input of a fuzzer may take, and no other path than a few periods take.
  if (cutter.Count() > kMostFuzzedPeriods) return 0;
  std::size_t detections = 0, lost = 0;
  for (PeriodFigures period; cutter.Next(&period);) {
    CheckSum(period.streams, period.end - period.start);
    for (const StreamFigures& stream : period.streams) detections += stream.detections;
    lost += period.lost_detections;
  }
  std::size_t whole = 0;
  for (const StreamFigures& stream : figures.streams) whole += stream.detections;
  if (detections != whole || lost != figures.lost_detections) std::abort();

  // Every detection a vehicle at its line's time: the queues' periods add up to the run.
  log.arrivals_known = true;
  const RunFigures queued = ComputeFigures(log, end);
  PeriodCutter queue_periods(log, end, length);
  std::size_t vehicles = 0, unserved = 0;
  junctra::tools::WideInteger delay = 0;
  for (PeriodFigures period; queue_periods.Next(&period);) {
    vehicles += period.all.vehicles;
    unserved += period.all.unserved_vehicles;
    delay += period.all.total_delay;
  }
  if (vehicles != queued.all.vehicles || unserved != queued.all.unserved_vehicles ||
      delay != queued.all.total_delay) {
    std::abort();
  }

  NullBuffer nowhere;
  std::ostream out(&nowhere);
  PeriodCutter text(log, end, length), csv(log, end, length), json(log, end, length);
  FigureNotes notes;
  notes.end_note = "note";
  // A time of day for second 0 from the input's last byte, on every other input.
  if (size > 1 && data[size - 1] % 2) notes.clock = data[size - 1] * 60;
  WriteFiguresText(figures, notes, &text, out);
  WriteFiguresCsv(figures, notes, FigureTable::kPeriods, &csv, out);
  for (FigureTable table : {FigureTable::kStreams, FigureTable::kPhases, FigureTable::kRun}) {
    WriteFiguresCsv(figures, notes, table, nullptr, out);
  }
  WriteFiguresJson(figures, notes, &json, out);
  return 0;
}
