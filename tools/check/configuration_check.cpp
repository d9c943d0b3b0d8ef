#include "tools/check/configuration_check.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "code/emsg.h"
#include "code/events_c.h"
#include "code/siglist.h"
#include "tools/check/controller_run.h"
#include "tools/lib/cli/exit_status.h"
#include "tools/lib/input/captured_file.h"
#include "tools/lib/input/late_replay.h"
#include "tools/lib/input/line_counting_buffer.h"
#include "tools/lib/input/plan_check.h"
#include "tools/lib/input/plan_reader.h"
#include "tools/lib/input/plan_streams.h"
#include "tools/lib/input/scenario_reader.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/lib/text/name_index.h"

namespace junctra::tools {

namespace {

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
    const std::string near = DidYouMean(plan, streams, name);
    if (!near.empty()) text += near + " names must match exactly, case and blanks included";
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

// Reads the scenario as junctra does, from `file` once opened, reports what it finds, and
// returns the number of events junctra replays.
std::size_t CheckScenario(const CheckedFiles& files, bool opened, CapturedFile* file,
                          const Plan& plan, const NameIndex& streams, Diagnostics* diagnostics,
                          LateReplay* late) {
  if (!opened) {
    if (files.scenario_named) {
      diagnostics->Warning(files.scenario, 0,
                           "cannot open the scenario: junctra replays no detection");
    }
    return 0;
  }
  LineCountingBuffer lines(file->Text());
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
                                 ", which is not a record (a time in whole seconds, written in "
                                 "base 10, in the signed 32-bit range, then a name): " +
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

// A cycle moves the clock by its green time at least, so only a plan that junctra loads,
// with a phase whose minimum green time is 0, can stop moving it: that phase, or null.
const PlanPhase* ZeroGreenPhase(const Plan& plan) {
  if (!plan.phases_read || plan.rejection) return nullptr;
  for (const PlanPhase& phase : plan.phases) {
    if (phase.min_green == 0) return &phase;
  }
  return nullptr;
}

// Whether the clock stops depends on the streams' demand as the scenario unfolds, so the
// controller itself is run on the files' bytes to tell. False when that run could not be
// made: no verdict is reached, and the finding says so.
bool CheckClockAdvances(const CheckedFiles& files, const std::string& configuration,
                        const std::string& scenario, const Plan& plan, std::size_t events,
                        Diagnostics* diagnostics, const ErrorMessageKey** rejection) {
  const PlanPhase* zero_green = ZeroGreenPhase(plan);
  if (!zero_green || *rejection || events == 0) return true;
  bool all_zero = true;
  for (const PlanPhase& phase : plan.phases) {
    all_zero = all_zero && phase.min_green == 0 && phase.min_amber == 0;
  }
  if (all_zero) {
    diagnostics->Error(files.configuration, plan.phases.front().line,
                       "every phase's minimum green and amber times are 0: the clock never "
                       "advances, and " +
                           PendingEvents(events) + " never replayed");
    *rejection = &EMSG_CLOCK_NEVER_ADVANCES;
    return true;
  }
  const RunVerdict verdict = RunController(configuration, scenario, files.fork_process);
  if (!verdict.ran) {
    diagnostics->Error(files.configuration, zero_green->line,
                       "junctra's controller could not be run on the files (" + verdict.failure +
                           "), so whether its phases stop moving the clock is not known (phase " +
                           Quoted(zero_green->name) + " has a minimum green time of 0)");
    return false;
  }
  if (!verdict.stuck) return true;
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
  return true;
}

// The last line: what junctra does with the files, or that it is not known.
void PrintSummary(const Diagnostics& diagnostics, const ErrorMessageKey* rejection,
                  bool verdict_reached, const CheckedFiles& files, std::size_t events,
                  std::ostream& out) {
  out << Plural(diagnostics.ErrorCount(), "error") << ", "
      << Plural(diagnostics.WarningCount(), "warning") << ": ";
  if (!verdict_reached) {
    out << "no verdict: whether junctra replays " << files.scenario
        << " to its end or stops is not known\n";
    return;
  }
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
  CapturedFile configuration;
  const bool configuration_opened = configuration.Open(files.configuration, true);
  const Plan plan = ReadPlan(files.configuration,
                             configuration_opened ? configuration.Text() : nullptr, &diagnostics);
  const NameIndex streams = StreamIndex(plan);
  CheckPlan(plan, streams, files.configuration, &diagnostics);
  // The scenario's bytes are kept only when the controller may have to be run on them.
  CapturedFile scenario;
  const bool scenario_opened = scenario.Open(files.scenario, ZeroGreenPhase(plan) != nullptr);
  LateReplay late;
  const std::size_t events =
      CheckScenario(files, scenario_opened, &scenario, plan, streams, &diagnostics, &late);
  const ErrorMessageKey* rejection = plan.rejection;
  const bool verdict_reached = CheckClockAdvances(files, configuration.Bytes(), scenario.Bytes(),
                                                  plan, events, &diagnostics, &rejection);

  diagnostics.Print(out);
  const std::string late_line = LateReplayLine(late);
  if (!late_line.empty()) out << files.scenario << ": " << late_line << '\n';
  PrintSummary(diagnostics, rejection, verdict_reached, files, events, out);
  if (!verdict_reached) return kRunFailed;
  if (diagnostics.ErrorCount() > 0 || rejection) return kBadInput;
  return diagnostics.WarningCount() > 0 ? kWarnings : kSuccess;
}

}  // namespace junctra::tools
