#include "tools/check/configuration_check.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "code/emsg.h"
#include "code/events_c.h"
#include "code/siglist.h"
#include "code/textfile.h"
#include "tools/check/controller_run.h"
#include "tools/lib/input/late_replay.h"
#include "tools/lib/input/line_counting_buffer.h"
#include "tools/lib/input/plan_reader.h"
#include "tools/lib/input/scenario_reader.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/lib/text/name_index.h"

namespace junctra::tools {

namespace {

bool TurnsSteadyGreen(const PlanPhase& phase, std::size_t stream) {
  return stream < phase.settings.size() && phase.settings[stream] == SignalFace::sf_green;
}

void CheckStreamNames(const Plan& plan, const NameIndex& names, const std::string& path,
                      Diagnostics* diagnostics) {
  // Every stream of one name shares the words about the first one: a file may repeat a
  // name many times.
  std::unordered_map<long long, std::uint32_t> first_pieces;
  for (std::size_t later = 0; later < plan.streams.size(); ++later) {
    const long long earlier = names.Find(plan.streams[later].name);
    if (earlier < 0 || static_cast<std::size_t>(earlier) == later) continue;
    std::uint32_t& piece = first_pieces[earlier];
    if (piece == 0) {
      const PlanStream& first = plan.streams[static_cast<std::size_t>(earlier)];
      piece = diagnostics->AddPiece(" has the same name as stream " + std::to_string(earlier + 1) +
                                    " (line " + std::to_string(first.line) + "), " +
                                    Quoted(first.name) +
                                    ": every detection under that name reaches both");
    }
    diagnostics->Warning(path, plan.streams[later].line, 0, 0,
                         "stream " + std::to_string(later + 1), piece);
  }
}

void CheckGreens(const Plan& plan, const std::string& path, Diagnostics* diagnostics) {
  for (std::size_t position = 0; position < plan.streams.size(); ++position) {
    bool served = false;
    for (const PlanPhase& phase : plan.phases) served = served || TurnsSteadyGreen(phase, position);
    if (served) continue;
    diagnostics->Warning(path, plan.streams[position].line,
                         "no phase turns stream " + Quoted(plan.streams[position].name) +
                             " steady green: its detections are ignored");
  }
  for (const PlanPhase& phase : plan.phases) {
    bool serves = false;
    for (std::size_t position = 0; position < plan.streams.size(); ++position) {
      serves = serves || TurnsSteadyGreen(phase, position);
    }
    if (serves) continue;
    diagnostics->Warning(path, phase.line,
                         "phase " + Quoted(phase.name) +
                             " turns no stream steady green: no detection calls for it, and it "
                             "runs only when its turn comes");
  }
}

// After phase P every stream shows P's setting, and a stream that waits counts towards the
// choice of the next phase only while it shows steady red. When P leaves stream S moving
// without serving it and the next phase Q is the one that serves S, a vehicle waiting on S
// is not seen as Q is passed over after P.
void CheckStarvedPhases(const Plan& plan, const std::string& path, Diagnostics* diagnostics) {
  if (plan.phases.size() < 2) return;
  for (std::size_t index = 0; index < plan.phases.size(); ++index) {
    const PlanPhase& before = plan.phases[index];
    const PlanPhase& next = plan.phases[(index + 1) % plan.phases.size()];
    for (std::size_t stream = 0; stream < plan.streams.size(); ++stream) {
      const SignalSetting& left = before.settings[stream];
      if (left == SignalFace::sf_red || left == SignalFace::sf_green) continue;
      if (!TurnsSteadyGreen(next, stream)) continue;
      const std::string name = Quoted(plan.streams[stream].name);
      diagnostics->Warning(
          path, next.line,
          "phase " + Quoted(before.name) + " leaves stream " + name +
              " moving, and the next phase, " + Quoted(next.name) +
              ", is the one that turns it steady green: a stream counts as waiting only while it "
              "shows steady red, so after " +
              Quoted(before.name) + " a vehicle waiting on " + name + " never calls for " +
              Quoted(next.name) +
              ", which then runs only when another of its streams waits at "
              "red or no phase is called for");
      break;
    }
  }
}

void CheckInitialMarks(const Plan& plan, const std::string& path, Diagnostics* diagnostics) {
  if (plan.marks.empty()) return;
  const PlanMark& first = plan.marks.front();
  const std::string& last = plan.phases[plan.marks.back().phase].name;
  for (std::size_t i = 1; i < plan.marks.size(); ++i) {
    const PlanMark& mark = plan.marks[i];
    diagnostics->Warning(path, mark.line,
                         "phase " + Quoted(plan.phases[mark.phase].name) +
                             " is marked initial by the line " + Quoted(mark.text) + ", as phase " +
                             Quoted(plan.phases[first.phase].name) + " is (line " +
                             std::to_string(first.line) +
                             "): the run starts with the last one marked, " + Quoted(last));
  }
}

struct ScenarioName {
  const std::string* name = nullptr;  // the key it is kept under
  long long first_line = 0;
  std::size_t records = 0;
  // When the first record's time goes on with a point, a colon or a comma, as in 58.5 or
  // 1:30: the time as written, and the seconds junctra reads from it.
  std::string written_time;
  long long time = 0;
};

// The time at the start of a record's line as written, when junctra's reading stops inside
// it at a point, a colon or a comma and takes the rest as the name; else empty.
std::string TimeWithFraction(const std::string& line) {
  std::size_t end = line.empty() || (line[0] != '+' && line[0] != '-') ? 0 : 1;
  const std::size_t digits = end;
  while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
  if (end == digits || end == line.size()) return "";
  if (line[end] != '.' && line[end] != ':' && line[end] != ',') return "";
  while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
  return line.substr(0, end);
}

void CheckEventNames(const std::vector<const ScenarioName*>& names, const Plan& plan,
                     const NameIndex& streams, const std::string& path, Diagnostics* diagnostics) {
  for (const ScenarioName* entry : names) {
    const std::string& name = *entry->name;
    if (streams.Find(name) >= 0) continue;
    std::string text = Quoted(name) + " matches no stream (" + Plural(entry->records, "record") +
                       "): its detections are lost";
    if (!entry->written_time.empty()) {
      text = "scenario times are whole seconds: junctra reads " + Quoted(entry->written_time) +
             " as the time " + std::to_string(entry->time) +
             " and the rest of the line as the name " + Quoted(name) +
             ", which matches no stream (" + Plural(entry->records, "record") +
             "): its detections are lost";
    }
    const long long near = streams.Suggest(name);
    if (near >= 0) {
      const PlanStream& stream = plan.streams[static_cast<std::size_t>(near)];
      text += "; did you mean " + Quoted(stream.name) + " (line " + std::to_string(stream.line) +
              ")? names must match exactly, case and blanks included";
    }
    diagnostics->Warning(path, entry->first_line, text);
  }
}

// How far the checker reads on after the record at which junctra stops, looking for
// records that would be lost: junctra reads nothing there, and the input may never end.
const unsigned long long kLookAhead = 1 << 20;

struct UnreadRecords {
  std::size_t count = 0;
  bool more = false;  // the look-ahead ended before the input did
};

// Counts the records junctra never reads because reading stopped before them: the rest
// of the stopping line is dropped, and so is every later line that is no record.
UnreadRecords CountUnreadRecords(LineCountingBuffer* lines, std::istream* in) {
  UnreadRecords unread;
  const unsigned long long end = lines->Consumed() + kLookAhead;
  in->clear();
  lines->SkipLine(kLookAhead);
  while (lines->Consumed() < end) {
    lines->SkipWhiteSpace();
    if (lines->AtEnd()) return unread;
    DetectorEvent event;
    if (*in >> event) {
      ++unread.count;
      continue;
    }
    in->clear();
    lines->SkipLine(end - std::min(end, lines->Consumed()));
  }
  unread.more = !lines->AtEnd();
  return unread;
}

// Reads the scenario as junctra does, reports what it finds, and returns the number of
// events junctra replays.
std::size_t CheckScenario(const CheckedFiles& files, const Plan& plan, const NameIndex& streams,
                          Diagnostics* diagnostics, LateReplay* late) {
  TextFile file(files.scenario.c_str());
  if (!file) {
    if (files.scenario_named) {
      diagnostics->Warning(files.scenario, 0,
                           "cannot open the scenario: junctra replays no detection");
    }
    return 0;
  }
  LineCountingBuffer lines(file.rdbuf());
  std::istream in(&lines);
  // Each name once, with what is said about it, and the names in the order first read.
  std::unordered_map<std::string, ScenarioName> known;
  std::vector<const ScenarioName*> names;
  std::size_t events = 0;
  std::vector<long long> seconds;
  for (;;) {
    lines.SkipWhiteSpace();
    const std::string rest = lines.RestOfLine();
    ScenarioRecord record;
    if (!ReadScenarioRecord(&lines, &in, &record)) {
      const UnreadRecords unread = CountUnreadRecords(&lines, &in);
      if (unread.count > 0) {
        std::string lost = unread.count == 1
                               ? std::string("the record after it is")
                               : "the " + Plural(unread.count, "record") + " after it are";
        if (unread.more) {
          lost = "at least " + Plural(unread.count, "record") + " after it " +
                 (unread.count == 1 ? "is" : "are");
        }
        diagnostics->Warning(files.scenario, record.line,
                             "reading stops at " + Quoted(rest) +
                                 ", which is not a record (a decimal time in the signed 32-bit "
                                 "range, then a name): " +
                                 lost + " never replayed");
      }
      break;
    }
    ++events;
    seconds.push_back(record.event.GetTime());
    const std::string name = record.event.GetName().data();
    // A cut name leaves the rest of its line unread; a whole one leaves at most its line end.
    if (name.size() == kLongestNameLine) {
      CheckCutName(files.scenario, lines.LineOfNext(), "the name of the record", lines.RestOfLine(),
                   diagnostics);
    }
    const auto entry = known.try_emplace(name);
    ScenarioName& seen = entry.first->second;
    if (entry.second) {
      seen = ScenarioName{&entry.first->first, record.line, 1, TimeWithFraction(rest),
                          record.event.GetTime()};
      names.push_back(&seen);
    } else {
      ++seen.records;
    }
  }
  if (plan.streams_read) CheckEventNames(names, plan, streams, files.scenario, diagnostics);
  *late = CountLateReplay(std::move(seconds));
  return events;
}

std::string PendingEvents(unsigned long long pending) {
  return pending == 1 ? std::string("the scenario's event is")
                      : "the scenario's " + std::to_string(pending) + " events are";
}

// A cycle moves the clock by its green time at least, so only a plan with a phase whose
// minimum green time is 0 can stop moving it. Whether it does depends on the streams'
// demand as the scenario unfolds, so the controller itself is run to tell.
void CheckClockAdvances(const CheckedFiles& files, const Plan& plan, std::size_t events,
                        Diagnostics* diagnostics, const ErrorMessageKey** rejection) {
  if (!plan.phases_read || *rejection || events == 0) return;
  bool all_zero = true;
  const PlanPhase* zero_green = nullptr;
  for (const PlanPhase& phase : plan.phases) {
    all_zero = all_zero && phase.min_green == 0 && phase.min_amber == 0;
    if (!zero_green && phase.min_green == 0) zero_green = &phase;
  }
  if (!zero_green) return;
  if (all_zero) {
    diagnostics->Error(files.configuration, plan.phases.front().line,
                       "every phase's minimum green and amber times are 0: the clock never "
                       "advances, and " +
                           PendingEvents(events) + " never replayed");
    *rejection = &EMSG_CLOCK_NEVER_ADVANCES;
    return;
  }
  const RunVerdict verdict = RunController(files.configuration, files.scenario);
  if (!verdict.ran) {
    diagnostics->Warning(files.configuration, zero_green->line,
                         "junctra's controller could not be run on the files, so whether its "
                         "phases stop moving the clock is not known (phase " +
                             Quoted(zero_green->name) + " has a minimum green time of 0)");
    return;
  }
  if (!verdict.stuck) return;
  const PlanPhase* last = zero_green;
  for (const PlanPhase& phase : plan.phases) {
    if (phase.name == verdict.phase && phase.min_green == 0) {
      last = &phase;
      break;
    }
  }
  diagnostics->Error(files.configuration, last->line,
                     "from second " + std::to_string(verdict.time) +
                         " on, the phase cycles never move the clock (the last one is phase " +
                         Quoted(last->name) + ", whose minimum green time is 0), and " +
                         PendingEvents(verdict.pending) + " never replayed");
  *rejection = &EMSG_CLOCK_NEVER_ADVANCES;
}

void PrintSummary(const Diagnostics& diagnostics, const ErrorMessageKey* rejection,
                  const CheckedFiles& files, std::size_t events, std::ostream& out) {
  out << Plural(diagnostics.ErrorCount(), "error") << ", "
      << Plural(diagnostics.WarningCount(), "warning") << ": ";
  if (rejection) {
    out << "junctra stops with \"" << rejection->GetText() << "\"\n";
    return;
  }
  out << "junctra loads " << files.configuration << " and replays " << Plural(events, "detection")
      << " from " << files.scenario << '\n';
}

}  // namespace

int CheckFiles(const CheckedFiles& files, std::ostream& out) {
  Diagnostics diagnostics;
  const Plan plan = ReadPlan(files.configuration, &diagnostics);
  std::vector<std::string> stream_names;
  stream_names.reserve(plan.streams.size());
  for (const PlanStream& stream : plan.streams) stream_names.push_back(stream.name);
  const NameIndex streams(stream_names);
  stream_names = std::vector<std::string>();
  CheckStreamNames(plan, streams, files.configuration, &diagnostics);
  if (plan.phases_read && !plan.shifted) {
    CheckGreens(plan, files.configuration, &diagnostics);
    CheckInitialMarks(plan, files.configuration, &diagnostics);
    CheckStarvedPhases(plan, files.configuration, &diagnostics);
  }
  LateReplay late;
  const std::size_t events = CheckScenario(files, plan, streams, &diagnostics, &late);
  const ErrorMessageKey* rejection = plan.rejection;
  CheckClockAdvances(files, plan, events, &diagnostics, &rejection);

  diagnostics.Print(out);
  const std::string late_line = LateReplayLine(late);
  if (!late_line.empty()) out << files.scenario << ": " << late_line << '\n';
  PrintSummary(diagnostics, rejection, files, events, out);
  if (diagnostics.ErrorCount() > 0 || rejection) return 2;
  return diagnostics.WarningCount() > 0 ? 1 : 0;
}

}  // namespace junctra::tools
