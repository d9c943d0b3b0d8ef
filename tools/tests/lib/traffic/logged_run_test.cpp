#include "tools/lib/traffic/logged_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>

#include "code/siglist.h"
#include "tools/lib/figures/run_figures.h"
#include "tools/lib/traffic/log_scenario.h"
#include "tools/lib/traffic/log_timestamp.h"
#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

const char kLogHeader[] = "TimeStamp,DeviceId,EventId,Parameter\n";
const char kTwoPhases[] = "phase,stream\n2,Main Street\n4,Side Street\n";

// Channel 2 feeds phase 2's stream, channel 6 phase 4's.
const char kChannels[] = "channel,stream\n2,Main Street\n6,Side Street\n";

// "2026-12-22 07:MM:SS.T" for `tenths` of a second after 07:00:00.
std::string Stamp(long long tenths) {
  char text[40];
  std::snprintf(text, sizeof text, "2026-12-22 %02lld:%02lld:%02lld.%lld", 7 + tenths / 36000,
                tenths / 600 % 60, tenths / 10 % 60, tenths % 10);
  return text;
}

struct Built {
  bool ok = false;
  std::string error;
  LoggedRun run;
  EventLog log;
};

// The run of `rows` (the log's rows after its header) with the channels and phase list
// given, read as junctra-report --log reads them.
Built Build(const std::string& rows, const std::string& channels = kChannels,
            const std::string& phases = kTwoPhases, const std::string& signal = "",
            bool from_given = false, long long from = 0, bool to_given = false, long long to = 0) {
  ScratchDirectory directory;
  directory.Write("log.csv", kLogHeader + rows);
  directory.Write("map.csv", channels);
  directory.Write("phases.csv", phases);
  Built built;
  DetectorMapOptions map_options;
  map_options.phases_elsewhere = true;
  map_options.phases = directory.File("phases.csv");
  map_options.signal_given = !signal.empty();
  map_options.signal = signal;
  DetectorMap map;
  if (!ReadDetectorMap(directory.File("map.csv"), map_options, &map, &built.error)) return built;
  const std::unordered_set<std::uint32_t> mapped = MappedChannels(map);
  EventLogQuery query;
  query.filtered_codes.set(82);
  query.codes = query.filtered_codes | PhaseEventCodes();
  query.parameters = &mapped;
  query.signal_given = !signal.empty();
  query.signal = signal;
  query.from_given = from_given;
  query.from = from;
  query.to_given = to_given;
  query.to = to;
  if (!ReadEventLog(directory.File("log.csv"), query, &built.log, &built.error)) return built;
  LoggedRunRequest request;
  request.vehicle_codes.set(82);
  request.phases = map_options.phases;
  built.ok = BuildLoggedRun("log.csv", built.log, map, request, &built.run, &built.error);
  return built;
}

// One row of the log: at `tenths` after 07:00, `code` with `parameter`, of device 1001.
std::string Row(long long tenths, int code, int parameter, const std::string& device = "1001") {
  return Stamp(tenths) + "," + device + "," + std::to_string(code) + "," +
         std::to_string(parameter) + "\n";
}

// A stream's signal at each heading, as letters: G, A or R.
std::string Signals(const RunLog& log, std::size_t stream) {
  std::string letters;
  for (const RunHeading& heading : log.headings) {
    letters += "GAR"[heading.settings[stream].GetState()];
  }
  return letters;
}

// The warnings with the log's name and the line left out: "LINE: TEXT".
std::vector<std::string> Warnings(const LoggedRun& run) {
  std::vector<std::string> texts;
  for (const std::string& warning : run.warnings) {
    const std::string prefix = "log.csv:";
    EXPECT_EQ(warning.compare(0, prefix.size(), prefix), 0) << warning;
    texts.push_back(warning.substr(prefix.size()));
  }
  return texts;
}

// Phase 2 (Main Street) runs its whole sequence; phase 4 stays at rest. Each case adds
// rows of phase 2 and says what Main Street shows at each heading and what is warned.
TEST(LoggedRunTest, ContradictoryPhaseEventsAreWarnedAndTheEventSetsThePhase) {
  const struct Case {
    const char* name;
    std::string rows;
    const char* signals;  // Main Street at each heading
    std::vector<std::string> warnings;
  } kCases[] = {
      {"a clean sequence warns of nothing",
       Row(0, 1, 2) + Row(300, 7, 2) + Row(300, 8, 2) + Row(340, 9, 2) + Row(340, 10, 2) +
           Row(360, 11, 2) + Row(360, 1, 4),
       "GARR",
       {}},
      {"a yellow without a green starts a yellow",
       Row(0, 11, 2) + Row(100, 8, 2) + Row(140, 9, 2) + Row(160, 1, 4),
       "RARR",
       {"3: warning: phase 2 (code 8) begins its yellow without a green: it shows yellow from "
        "here"}},
      {"a green of a phase already green goes on",
       Row(0, 1, 2) + Row(100, 1, 2) + Row(300, 8, 2) + Row(340, 10, 2) + Row(350, 1, 4),
       "GARR",
       {"3: warning: phase 2 (code 1) begins green while green: its green goes on"}},
      {"an end of yellow while green starts a red clearance",
       Row(0, 1, 2) + Row(300, 9, 2) + Row(320, 11, 2) + Row(330, 1, 4),
       "GRRR",
       {"3: warning: phase 2 (code 9) ends a yellow it does not show, while green: it is in red "
        "clearance from here"}},
      {"an end of red clearance at rest changes nothing",
       Row(0, 1, 2) + Row(300, 8, 2) + Row(340, 10, 2) + Row(360, 11, 2) + Row(400, 11, 2) +
           Row(410, 1, 4),
       "GARRR",
       {"6: warning: phase 2 (code 11) ends a red clearance it is not in: it stays red"}},
      {"a green during its yellow starts a green",
       Row(0, 1, 2) + Row(300, 8, 2) + Row(320, 1, 2) + Row(500, 8, 2) + Row(540, 10, 2) +
           Row(550, 1, 4),
       "GAGARR",
       {"4: warning: phase 2 (code 1) begins green during its yellow: it shows green from here"}},
      {"a phase that serves no stream is warned of once",
       Row(0, 1, 2) + Row(10, 1, 6) + Row(300, 8, 2) + Row(310, 8, 6) + Row(350, 1, 4),
       "GAA",
       {"3: warning: phase 6 serves no stream: its events are left out"}},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    const Built built = Build(test.rows);
    ASSERT_TRUE(built.ok) << built.error;
    EXPECT_EQ(Signals(built.run.run, 0), test.signals);
    EXPECT_EQ(Warnings(built.run), test.warnings);
  }
}

// Before its first event a phase shows what that event ends, so that a window opened in
// the middle of a green shows that green from its start.
TEST(LoggedRunTest, APhaseShowsWhatItsFirstEventEndsFromTheStart) {
  long long from = 0;
  ASSERT_TRUE(ParseLogTimestamp(Stamp(0), EpochUnit::kNone, &from));
  const Built built = Build(Row(50, 8, 2) + Row(90, 10, 2) + Row(90, 11, 4) + Row(110, 8, 4),
                            kChannels, kTwoPhases, "", true, from);
  ASSERT_TRUE(built.ok) << built.error;
  const RunLog& log = built.run.run;
  ASSERT_EQ(log.headings.size(), 4u);
  EXPECT_EQ(log.headings[0].time, 0);
  EXPECT_EQ(Signals(log, 0), "GARR");  // green until its yellow
  EXPECT_EQ(Signals(log, 1), "RRRA");  // in red clearance, then a yellow without a green
  EXPECT_EQ(Warnings(built.run).size(), 1u);
}

// The run ticks as finely as the rows need, and a detection stamped with a phase's change
// comes after it: with the heading it opens.
TEST(LoggedRunTest, TheClockTicksAsTheLogsTimesNeed) {
  const struct Case {
    const char* name;
    const char* yellow;  // the time of phase 2's begin yellow and of a detection with it
    long long ticks_per_second;
    long long yellow_tick;
  } kCases[] = {
      {"whole seconds", "07:00:30", 1, 30},
      {"tenths", "07:00:30.1", 10, 301},
      {"hundredths", "07:00:30.12", 100, 3012},
      {"milliseconds", "07:00:30.123", 1000, 30123},
      {"finer, cut to the millisecond", "07:00:30.1237", 1000, 30123},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    const std::string at = std::string("2026-12-22 ") + test.yellow;
    const Built built = Build(Row(0, 1, 2) + at + ",1001,82,2\n" + at + ",1001,8,2\n");
    ASSERT_TRUE(built.ok) << built.error;
    const RunLog& log = built.run.run;
    EXPECT_EQ(log.ticks_per_second, test.ticks_per_second);
    ASSERT_EQ(log.headings.size(), 2u);
    EXPECT_EQ(log.headings[1].time, test.yellow_tick);
    ASSERT_EQ(log.detections.size(), 1u);
    EXPECT_EQ(log.detections[0].time, test.yellow_tick);
    EXPECT_EQ(log.detections[0].heading, 1u);  // after the yellow, whatever the line order
    EXPECT_EQ(built.run.end, test.yellow_tick);
    EXPECT_EQ(built.run.clock, 7 * 3600);
  }
}

// Rows exactly on the window's ends are kept; the run starts at the window's start, in
// whole seconds, and ends with the last row kept.
TEST(LoggedRunTest, RowsOnTheWindowsEdgesBelongToTheRun) {
  const std::string rows = Row(0, 1, 2) + Row(100, 82, 2) + Row(300, 8, 2) + Row(340, 10, 2) +
                           Row(340, 1, 4) + Row(400, 82, 6) + Row(500, 8, 4);
  long long from = 0;
  long long to = 0;
  ASSERT_TRUE(ParseLogTimestamp(Stamp(100), EpochUnit::kNone, &from));
  ASSERT_TRUE(ParseLogTimestamp(Stamp(400), EpochUnit::kNone, &to));
  const Built built = Build(rows, kChannels, kTwoPhases, "", true, from, true, to);
  ASSERT_TRUE(built.ok) << built.error;
  const RunLog& log = built.run.run;
  EXPECT_EQ(built.run.clock, 7 * 3600 + 10);
  EXPECT_EQ(log.headings.front().time, 0);
  EXPECT_EQ(built.run.end, 30);  // the detection at the window's end, 30 s in
  ASSERT_EQ(log.detections.size(), 2u);
  EXPECT_EQ(log.detections.front().time, 0);
  EXPECT_EQ(log.detections.back().time, 30);
  EXPECT_EQ(log.detections.back().stream.str(), "Side Street");
  // Main Street green from the start, as its first kept event (a yellow) tells.
  EXPECT_EQ(Signals(log, 0), "GAR");
}

// A log and a detector configuration of two devices: the rows of --signal alone make the
// run, each device's channels feeding their phases' streams.
TEST(LoggedRunTest, ASeveralDeviceLogTakesTheSignalsRowsAndDetectors) {
  const std::string configuration =
      "DeviceId,Phase,Parameter,Function\n"
      "1001,2,2,Advance\n1001,4,6,Advance\n"
      "1002,2,6,Advance\n1002,4,2,Advance\n";
  const std::string rows = Row(0, 1, 2, "1002") + Row(0, 1, 4, "1001") + Row(20, 82, 2, "1002") +
                           Row(30, 82, 6, "1001") + Row(30, 82, 2, "1001") +
                           Row(300, 8, 2, "1002") + Row(320, 8, 4, "1001");
  const Built built = Build(rows, configuration, kTwoPhases, "1001");
  ASSERT_TRUE(built.ok) << built.error;
  const RunLog& log = built.run.run;
  EXPECT_EQ(log.phases, (std::vector<std::string>{"Phase 2", "Phase 4"}));
  EXPECT_EQ(Signals(log, 0), "RR");  // phase 2 of 1001 never ran
  EXPECT_EQ(Signals(log, 1), "GA");
  ASSERT_EQ(log.detections.size(), 2u);
  EXPECT_EQ(log.detections[0].stream.str(), "Side Street");  // channel 6, phase 4 of 1001
  EXPECT_EQ(log.detections[1].stream.str(), "Main Street");
  EXPECT_EQ(built.log.counts.other_signals, 3);
}

// A begin green of each of `phases` phases, one a second.
std::string ManyPhases(int phases) {
  std::string rows;
  for (int phase = 1; phase <= phases; ++phase) rows += Row(10 * phase, 1, phase);
  return rows;
}

TEST(LoggedRunTest, PhasesThatCannotServeTheStreamsAreErrors) {
  const struct Case {
    const char* name;
    std::string rows;
    std::string channels;
    std::string phases;
    const char* error;
  } kCases[] = {
      {"a stream of two phases", Row(0, 1, 2), kChannels,
       "phase,stream\n2,Main Street\n6,Main Street\n4,Side Street\n",
       "phases.csv:3: error: stream 'Main Street' follows phase 2 already (line 2): a stream "
       "follows one phase"},
      {"a mapped stream that no phase serves", Row(0, 1, 2), "channel,stream\n2,Main Street\n",
       "phase,stream\n4,Side Street\n",
       "stream 'Main Street' follows no phase of log.csv: name its phase in "},
      {"a log without phase events", Row(0, 82, 2), kChannels, kTwoPhases,
       "log.csv: error: the log holds no phase event (codes 1, 7, 8, 9, 10 and 11): the "
       "controller's run cannot be made"},
      {"more phases than a controller has", ManyPhases(256), kChannels, kTwoPhases,
       "log.csv: error: the phase events name 256 phases, more than a controller's 255: is the "
       "parameter column the phase's?"},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    const Built built = Build(test.rows, test.channels, test.phases);
    EXPECT_FALSE(built.ok);
    EXPECT_NE(built.error.find(test.error), std::string::npos) << built.error;
  }
}

// Arrivals on green as the performance measures count them: the detector-on events of a
// stream's channels from its phase's begin green up to its begin yellow, a detection at
// the time of a change taken after it, over all of its detector-on events, in quarter
// hours on the clock from the hour. A generated log in tenths of a second, with detections
// on both sides of every change and on it, is counted here from the rows themselves and
// by the figures of its run.
TEST(LoggedRunTest, ArrivalsOnGreenPerQuarterHourMatchACountFromTheRows) {
  std::mt19937 random(20261222);
  // Start at 07:03:27.0, so that the first and last quarter hours are cut short.
  const long long start = 2070;  // tenths after 07:00
  struct Event {
    long long tenths;
    int code;
    int parameter;
  };
  std::vector<Event> events;
  // phase 2 (Main Street, channel 2) and phase 4 (Side Street, channel 6) in turn, each
  // green for 15.0 to 45.9 s, yellow 3.5 to 4.4 s, red clearance 1.0 to 2.4 s.
  std::map<int, std::vector<std::pair<long long, long long>>> greens;  // phase: [green, yellow)
  long long now = start;
  for (int turn = 0; now < start + 36000 * 1; ++turn) {
    const int phase = turn % 2 ? 4 : 2;
    const long long green = 150 + static_cast<long long>(random() % 310);
    const long long yellow = 35 + static_cast<long long>(random() % 10);
    const long long clearance = 10 + static_cast<long long>(random() % 15);
    events.push_back({now, 1, phase});
    events.push_back({now + green, 8, phase});
    events.push_back({now + green + yellow, 9, phase});
    events.push_back({now + green + yellow + clearance, 11, phase});
    greens[phase].emplace_back(now, now + green);
    now += green + yellow + clearance;
  }
  // Detections 0.1 s before, at and 0.1 s after every change of a phase, and scattered.
  std::vector<Event> detections;
  for (const Event& change : std::vector<Event>(events)) {
    const int channel = change.parameter == 2 ? 2 : 6;
    for (long long offset : {-1, 0, 1}) {
      if (change.tenths + offset >= start)
        detections.push_back({change.tenths + offset, 82, channel});
    }
  }
  for (int vehicle = 0; vehicle < 3000; ++vehicle) {
    detections.push_back(
        {start + static_cast<long long>(random() % (now - start)), 82, random() % 3 ? 2 : 6});
  }
  // Detections after the phase events of their tenth, whatever their lines' order: here
  // written before them.
  std::vector<Event> all = detections;
  all.insert(all.end(), events.begin(), events.end());
  std::stable_sort(all.begin(), all.end(),
                   [](const Event& a, const Event& b) { return a.tenths < b.tenths; });
  std::string rows;
  for (const Event& event : all) rows += Row(event.tenths, event.code, event.parameter);
  const long long last = all.back().tenths;

  // The count from the rows: a detection at t is on green when some green has begin <= t
  // < its yellow; bins of 9000 tenths from 07:00.
  std::map<long long, std::pair<long long, long long>> expected[2];  // bin: on green, all
  for (const Event& detection : detections) {
    const int phase = detection.parameter == 2 ? 2 : 4;
    bool on_green = false;
    for (const auto& green : greens[phase]) {
      if (green.first <= detection.tenths && detection.tenths < green.second) on_green = true;
    }
    auto& bin = expected[phase == 2 ? 0 : 1][detection.tenths / 9000];
    bin.first += on_green;
    ++bin.second;
  }

  const Built built = Build(rows);
  ASSERT_TRUE(built.ok) << built.error;
  const LoggedRun& run = built.run;
  EXPECT_EQ(run.run.ticks_per_second, 10);
  EXPECT_EQ(run.clock, 7 * 3600 + 3 * 60 + 27);
  // Quarter hours on the clock: their first bound 11:33 after the start.
  const long long length = 900 * 10;
  const long long boundary = (15 * 60 - (3 * 60 + 27)) * 10;
  PeriodCutter cutter(run.run, run.end, length, 0, run.end, nullptr, boundary);
  PeriodFigures period;
  std::size_t periods = 0;
  while (cutter.Next(&period)) {
    const long long bin = (period.start + start) / 9000;
    SCOPED_TRACE("the quarter hour from " + std::to_string(period.start));
    EXPECT_EQ(period.start == 0 ? start : period.start + start, std::max(bin * 9000, start));
    for (std::size_t stream = 0; stream < 2; ++stream) {
      const auto found = expected[stream].find(bin);
      const std::pair<long long, long long> counts =
          found == expected[stream].end() ? std::make_pair(0LL, 0LL) : found->second;
      EXPECT_EQ(static_cast<long long>(period.streams[stream].arrivals_on_green), counts.first);
      EXPECT_EQ(static_cast<long long>(period.streams[stream].detector_events), counts.second);
    }
    ++periods;
  }
  EXPECT_EQ(periods, static_cast<std::size_t>(last / 9000 - start / 9000 + 1));
}

}  // namespace
}  // namespace junctra::tools
