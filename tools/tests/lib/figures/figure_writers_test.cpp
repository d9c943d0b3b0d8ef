// The figure writers: the tables as people read them, the CSV and JSON that programs read,
// names that the formats must quote, and each figure rounded once and shown alike in all
// three.
#include "tools/lib/figures/figure_writers.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tests/support/read_run.h"

namespace junctra::tools {
namespace {

// The end note closes the heading in brackets and is a field of its own in the CSV and JSON. The
// clock is left unset, so times are written as seconds from the start of the run unless a test
// sets it.
FigureNotes Notes(const char* end_note = "note") {
  FigureNotes notes;
  notes.end_note = end_note;
  return notes;
}

// Builds the smallest run that fills a record: one stream and one phase, both under the given
// name. One detection at red waits 4 ticks and is served, so the mean is 4.0 and the longest wait
// 4, and the whole 10 ticks are red. That gives the record "1,1,0,4.0,4,0,0,0,10" after the name.
RunFigures Figures(const std::string& name) {
  RunFigures figures;
  figures.end = figures.run_end = 10;
  StreamFigures stream;
  stream.name = name;
  stream.detections = stream.at_red = stream.served = 1;
  stream.longest_wait = 4;
  stream.total_wait = 4;
  stream.seconds[SignalSetting::ecRed] = 10;
  figures.streams.push_back(stream);
  // The row of all streams takes a copy, name included. The writers leave that name out: the CSV
  // has an empty field there and the JSON no member.
  figures.all = stream;
  figures.phases.push_back(PhaseFigures{name, 1, 10});
  return figures;
}

// A PeriodCutter is needed only for the table of periods, so the other tables pass null.
std::string Csv(const RunFigures& figures, FigureTable table, PeriodCutter* periods = nullptr,
                const FigureNotes& notes = Notes()) {
  std::ostringstream out;
  WriteFiguresCsv(figures, notes, table, periods, out);
  return out.str();
}

// Passes no PeriodCutter, so the text has no sections for periods. A test that wants them calls
// WriteFiguresText itself.
std::string Text(const RunFigures& figures, const FigureNotes& notes = Notes()) {
  std::ostringstream out;
  WriteFiguresText(figures, notes, nullptr, out);
  return out.str();
}

// Parsing throws on malformed JSON, which fails the calling test. It also undoes escapes and the
// written form of numbers, so a test of those must read the raw text instead.
nlohmann::json Json(const RunFigures& figures, PeriodCutter* periods = nullptr,
                    const FigureNotes& notes = Notes()) {
  std::ostringstream out;
  WriteFiguresJson(figures, notes, periods, out);
  return nlohmann::json::parse(out.str());
}

// CSV quotes a name that holds a comma, a quote or a carriage return and doubles the quotes inside
// it, while a tab or a byte that is not UTF-8 passes through as it is. JSON escapes the quote, the
// tab and the carriage return.
TEST(FigureWritersTest, QuoteNamesAsEachFormatRequires) {
  const struct {
    const char* name;
    const char* csv;   // the stream's record
    const char* json;  // its name member
  } kCases[] = {
      {"Walk, \"east\"", "stream,\"Walk, \"\"east\"\"\",1,1,0,4.0,4,0,0,0,10\r\n",
       "\"stream\": \"Walk, \\\"east\\\"\""},
      {"a\tb", "stream,a\tb,1,1,0,4.0,4,0,0,0,10\r\n", "\"stream\": \"a\\tb\""},
      // A lone carriage return would end the record for a reader that takes it as a line end.
      {"a\rb", "stream,\"a\rb\",1,1,0,4.0,4,0,0,0,10\r\n", "\"stream\": \"a\\rb\""},
      // Not UTF-8: JSON holds only Unicode text, so the byte becomes U+FFFD there.
      {"caf\xe9", "stream,caf\xe9,1,1,0,4.0,4,0,0,0,10\r\n", "\"stream\": \"caf\xef\xbf\xbd\""},
  };
  for (const auto& test : kCases) {
    // The raw text is searched because Json() would turn the escapes back into the characters they
    // stand for.
    std::ostringstream json;
    WriteFiguresJson(Figures(test.name), Notes(), nullptr, json);
    const std::string csv = Csv(Figures(test.name), FigureTable::kStreams);
    // The header and the record of all streams surround the one looked for. The expected text runs
    // from the row key to the line end, so an extra or missing field fails too.
    EXPECT_NE(std::string::npos, csv.find(test.csv)) << csv;
    EXPECT_NE(std::string::npos, json.str().find(test.json)) << json.str();
  }
}

TEST(FigureWritersTest, PrintsTheTables) {
  // The whole text is compared, so spacing counts: names are set left, numbers right, and an
  // unknown figure is a dash. The mean of all streams is 10.0 over the 2 served detections of E;
  // the one of N that was never served is counted as unserved and kept out of the mean.
  EXPECT_EQ(
      "Run from 0 to 50 s (a note)\n"
      "\n"
      "stream       detections  detections_at_red  greens  mean_wait_for_green_s  "
      "longest_wait_for_green_s  unserved_detections  green_s  amber_s  red_s\n"
      "N                     3                  1       1                      -  "
      "                       -                    1       10       15     25\n"
      "E                     2                  2       1                   10.0  "
      "                      15                    0       20        5     25\n"
      "all streams           5                  3       -                   10.0  "
      "                      15                    1        -        -      -\n"
      "Detections under a name no stream has: 1\n"
      "\n"
      "phase  runs  time_s  greens  shortest_green_s  mean_green_s  longest_green_s  "
      "mean_split_s\n"
      "N go      1      10       1                10          10.0               10          "
      "15.0\n"
      "E go      1      25       1                20          20.0               20          "
      "25.0\n"
      "Night     1      15       1                10          10.0               10             "
      "-\n"
      "\n"
      "cycle_phase  cycles  mean_cycle_s  shortest_cycle_s  longest_cycle_s\n"
      "N go              0             -                 -                -\n",
      Text(ComputeFigures(ReadRun(kTwoStreamRun), 50), Notes("a note")));
}

// A stream whose queue was worked out, its figures chosen to fall on rounding ties.
StreamFigures QueuedStream(const std::string& name, std::size_t vehicles, WideInteger delay) {
  // The caller sets only the name, the vehicles and the delay; the rest is the same for each
  // stream. With 0 vehicles the percentile and the longest queue therefore stay filled in, which
  // shows which figures depend on the vehicle count.
  StreamFigures stream;
  stream.name = name;
  stream.greens = 8;
  stream.has_queue = true;
  stream.vehicles = vehicles;
  stream.total_delay = delay;
  stream.delay_p95 = 31;
  stream.longest_queue = 4;
  stream.longest_queue_at = 17;
  // 1 of 8 greens is 0.125, which three places hold exactly.
  stream.split_failures = 1;
  stream.unserved_vehicles = 2;
  stream.detector_events = 16;
  stream.arrivals_on_green = 5;  // 0.3125
  return stream;
}

// Ties are rounded up from the exact quotient: 15.65 becomes 15.7 and 0.3125 becomes 0.313. A
// writer that rounded a double by itself could show 15.6 and disagree with the others.
TEST(FigureWritersTest, ShowsTheQueueFiguresRoundedAlikeInEveryFormat) {
  RunFigures figures;
  figures.end = figures.run_end = 3600;
  // 313 s over 20 vehicles is 15.65 s, which the nearest binary fraction would round down.
  figures.streams = {QueuedStream("Main", 20, 313), QueuedStream("Side", 0, 0)};
  figures.all = QueuedStream("all", 20, 313);
  const std::string csv = Csv(figures, FigureTable::kStreams);
  EXPECT_NE(std::string::npos,
            csv.find("vehicles,delay_per_vehicle_s,total_delay_veh_h,delay_p95_s,"
                     "longest_queue_veh,longest_queue_at_s,arrivals_on_green,split_failures,"
                     "split_failure_share,unserved_vehicles,los\r\n"))
      << csv;
  // 313 s over 3600 is 0.0869 vehicle-hours, shown as 0.087. The grade B comes from the 15.65 s of
  // delay per vehicle.
  EXPECT_NE(std::string::npos, csv.find(",20,15.7,0.087,31,4,17,0.313,1,0.125,2,B\r\n")) << csv;
  // No vehicles: no delay to average, no percentile, no level of service.
  EXPECT_NE(std::string::npos, csv.find(",0,,0.000,,4,17,0.313,1,0.125,2,\r\n")) << csv;
  const std::string text = Text(figures);
  EXPECT_NE(std::string::npos,
            text.find("\nMain               20                 15.7              0.087  "))
      << text;
  const nlohmann::json json = Json(figures);
  // The JSON number is the rounded one, so it parses to the same double as the literal and can be
  // compared exactly; an unrounded 15.65 would fail.
  EXPECT_EQ(15.7, json["streams"][0]["delay_per_vehicle_s"]);
  EXPECT_EQ(0.313, json["streams"][0]["arrivals_on_green"]);
  EXPECT_EQ("B", json["streams"][0]["los"]);
  // The member must be there and hold null. The const operator[] of nlohmann::json does not add a
  // missing key, so a dropped member could not slip in as a new null.
  EXPECT_TRUE(json["streams"][1]["los"].is_null());
  EXPECT_EQ(15.7, json["all"]["delay_per_vehicle_s"]);
}

// Each upper bound belongs to the better grade. With 10 vehicles, a delay of 100 s is 10 s each
// and still A, while 101 s is 10.1 s and B; likewise 350 s is C and 351 s is D.
TEST(FigureWritersTest, GradesTheLevelOfServiceAtItsExactBounds) {
  const struct {
    WideInteger delay;  // of 10 vehicles, in seconds
    const char* los;
  } kCases[] = {{0, "A"},   {100, "A"}, {101, "B"}, {200, "B"}, {350, "C"},
                {351, "D"}, {550, "D"}, {800, "E"}, {801, "F"}, {100000, "F"}};
  for (const auto& test : kCases) {
    RunFigures figures;
    figures.streams = {QueuedStream("S", 10, test.delay)};
    const std::string csv = Csv(figures, FigureTable::kStreams);
    // The first stream's record: the level of service is its last field.
    const std::size_t record_end = csv.find("\r\n", csv.find("\r\n") + 2);
    // The search for the record's end starts two characters past the header's line end. The field
    // then runs from the last comma before that end up to the end itself.
    EXPECT_EQ(test.los, csv.substr(csv.rfind(',', record_end) + 1,
                                   record_end - csv.rfind(',', record_end) - 1))
        << static_cast<long long>(test.delay);
  }
}

TEST(FigureWritersTest, WithoutAQueueWritesNoQueueFiguresAndSaysWhy) {
  FigureNotes notes = Notes();
  notes.queue_note = "No delay figures: there are no arrival times";
  const RunFigures figures = Figures("S");
  // The queue columns are dropped altogether, header included, and not left as empty fields.
  EXPECT_EQ(std::string::npos, Csv(figures, FigureTable::kStreams).find("vehicles"));
  const std::string text = Text(figures, notes);
  // The text up to the table's header is compared, so the note must stand on its own line,
  // directly under the heading and before the blank line.
  EXPECT_EQ("Run from 0 to 10 s (note)\nNo delay figures: there are no arrival times\n\n",
            text.substr(0, text.find("stream ")));
  EXPECT_EQ(std::string::npos, text.find("vehicles"));
  const nlohmann::json json = Json(figures, nullptr, notes);
  // Without a queue the member is absent. That differs from a stream with a queue but no vehicles,
  // whose unknown figures are present as null.
  EXPECT_FALSE(json["streams"][0].contains("vehicles"));
  EXPECT_EQ(notes.queue_note, json["queue_note"]);
}

TEST(FigureWritersTest, WritesTheTableAskedForWithOneHeader) {
  const RunLog log = ReadRun(kTwoStreamRun);
  const RunFigures figures = ComputeFigures(log, 50);
  const struct {
    FigureTable table;
    const char* csv;
  } kCases[] = {
      {FigureTable::kPhases,
       "phase,runs,time_s,greens,shortest_green_s,mean_green_s,longest_green_s,mean_split_s\r\n"
       "N go,1,10,1,10,10.0,10,15.0\r\n"
       "E go,1,25,1,20,20.0,20,25.0\r\n"
       "Night,1,15,1,10,10.0,10,\r\n"},
      {FigureTable::kRun,
       "start_s,end_s,run_start_s,run_end_s,lost_detections,cycle_phase,cycles,mean_cycle_s,"
       "shortest_cycle_s,longest_cycle_s,end_note,queue_note\r\n"
       "0,50,0,50,1,N go,0,,,,note,\r\n"},
      {FigureTable::kStreams,
       "row,stream,detections,detections_at_red,greens,mean_wait_for_green_s,"
       "longest_wait_for_green_s,unserved_detections,green_s,amber_s,red_s\r\n"
       "stream,N,3,1,1,,,1,10,15,25\r\n"
       "stream,E,2,2,1,10.0,15,0,20,5,25\r\n"
       "all,,5,3,,10.0,15,1,,,\r\n"},
  };
  for (const auto& test : kCases) {
    // The full output is compared, so the header must come exactly once and each line must end in
    // a carriage return and a newline. Unknown figures are empty fields, as for the split of
    // Night.
    EXPECT_EQ(test.csv, Csv(figures, test.table));
  }
  // Cutting 50 s by 20 gives 0 to 20, 20 to 40 and a short last period of 40 to 50. The times add
  // up to the run's: N has 5, 0 and 10 s of amber, 15 in all. The green of E spans the first cut,
  // so its 20 s split into 5 and 15, but it counts as a green only in the first period.
  PeriodCutter periods(log, 50, 20);
  EXPECT_EQ(
      "period_start_s,period_end_s,lost_detections,row,stream,detections,detections_at_red,"
      "greens,mean_wait_for_green_s,longest_wait_for_green_s,unserved_detections,green_s,"
      "amber_s,red_s\r\n"
      "0,20,1,stream,N,2,1,1,,,1,10,5,5\r\n"
      "0,20,1,stream,E,2,2,1,10.0,15,0,5,0,15\r\n"
      "0,20,1,all,,4,3,,10.0,15,1,,,\r\n"
      "20,40,0,stream,N,0,0,0,,,0,0,0,20\r\n"
      "20,40,0,stream,E,0,0,0,,,0,15,5,0\r\n"
      "20,40,0,all,,0,0,,,,0,,,\r\n"
      "40,50,0,stream,N,1,0,0,,,0,0,10,0\r\n"
      "40,50,0,stream,E,0,0,0,,,0,0,0,10\r\n"
      "40,50,0,all,,1,0,,,,0,,,\r\n",
      Csv(figures, FigureTable::kPeriods, &periods));
}

TEST(FigureWritersTest, ShowsTimesOfDayWithAClockAndTicksFinerThanASecond) {
  const RunLog log = ReadRun(kTwoStreamRun);
  FigureNotes notes = Notes();
  // The clock is the time of day, in seconds after midnight, at which the run starts.
  notes.clock = 7 * 3600 + 59 * 60;  // 7:59
  // The figures cover 0 to 40 of a run of 50, so the heading names both spans; figures of a whole
  // run say only "Run from".
  RunFigures figures = ComputeFigures(log, 50, 0, 40);
  std::string text = Text(figures, notes);
  // Off a whole minute, both ends show their seconds.
  EXPECT_EQ("Figures from 7:59:00 to 7:59:40 of a run from 7:59:00 to 7:59:50 (note)",
            text.substr(0, text.find('\n')));
  std::ostringstream periods_text;
  // A period of 60 s is longer than the run, so there is one, ending with the run at 50 s: 7:59:10
  // plus 50 s is 8:00:00.
  PeriodCutter periods(log, 50, 60);
  notes.clock = 7 * 3600 + 59 * 60 + 10;
  WriteFiguresText(ComputeFigures(log, 50), notes, &periods, periods_text);
  EXPECT_NE(std::string::npos, periods_text.str().find("\nPeriod from 7:59:10 to 8:00:00\n"))
      << periods_text.str();
  // The run starts 50 s before 12:30, at 12:29:10, and its one period ends on the half hour.
  notes.clock = 12 * 3600 + 30 * 60 - 50;
  PeriodCutter csv_periods(log, 50, 50);
  const std::string csv = Csv(ComputeFigures(log, 50), FigureTable::kPeriods, &csv_periods, notes);
  // The clock columns come after the times in seconds and do not replace them.
  EXPECT_EQ("period_start_s,period_end_s,period_start_clock,period_end_clock,lost_detections",
            csv.substr(0, csv.find(",row")));
  EXPECT_NE(std::string::npos, csv.find("\r\n0,50,12:29:10,12:30:00,1,stream,N,")) << csv;

  // Tenths of a second: times to a tenth, times of day with their tenth.
  figures = Figures("S");
  figures.ticks_per_second = 10;
  // 605 ticks are 60.5 s. The clock stays in whole seconds whatever the ticks, so from 3600 the
  // run ends at 1:01:00.5, while its start on a whole second shows no tenth.
  figures.end = figures.run_end = 605;
  figures.streams[0].seconds[SignalSetting::ecRed] = 605;
  figures.streams[0].longest_wait = 4;  // 0.4 s, a mean of 0.4 s
  notes.clock = 3600;
  text = Text(figures, notes);
  EXPECT_EQ("Run from 1:00:00 to 1:01:00.5 (note)", text.substr(0, text.find('\n')));
  EXPECT_NE(std::string::npos, text.find("\nS                     1                  1       0   "
                                         "                 0.4                       0.4  "))
      << text;
  // Times with no ticks are also written to the tenth, as 0.0, so the places follow the clock and
  // not the value.
  EXPECT_NE(std::string::npos, Csv(figures, FigureTable::kStreams).find(",0.0,0.0,60.5\r\n"));
}

TEST(FigureWritersTest, JsonHoldsTheFiguresAndEveryPeriod) {
  const RunLog log = ReadRun(kTwoStreamRun);
  PeriodCutter periods(log, 50, 20);
  const nlohmann::json json = Json(ComputeFigures(log, 50), &periods);
  EXPECT_EQ(0, json["start_s"]);
  EXPECT_EQ(50, json["end_s"]);
  EXPECT_EQ("note", json["end_note"]);
  EXPECT_EQ(10.0, json["streams"][1]["mean_wait_for_green_s"]);
  EXPECT_TRUE(json["streams"][0]["mean_wait_for_green_s"].is_null());
  EXPECT_EQ(5, json["all"]["detections"]);
  // The object for all streams has no name, and its signal times are null because they belong to
  // single streams.
  EXPECT_FALSE(json["all"].contains("stream"));
  EXPECT_TRUE(json["all"]["green_s"].is_null());
  EXPECT_EQ(15.0, json["phases"][0]["mean_split_s"]);
  // This must stop the test on failure, since the lines below index the third period and a const
  // JSON array must not be read past its end.
  ASSERT_EQ(3u, json["periods"].size());
  EXPECT_EQ(40, json["periods"][2]["period_start_s"]);
  EXPECT_EQ(50, json["periods"][2]["period_end_s"]);
  // The last period holds the one late detection of N; the other 2 of its 3 fall in the first.
  EXPECT_EQ(1, json["periods"][2]["streams"][0]["detections"]);
}

}  // namespace
}  // namespace junctra::tools
