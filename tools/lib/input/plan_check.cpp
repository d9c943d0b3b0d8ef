/*
 * Warns about a plan that has already been read, adding its findings to the diagnostics and
 * leaving the plan as it is. CheckPlan is the way in: it compares stream names first, which needs
 * no phases, and goes on to the phase checks once the phases are complete. Those checks use the
 * position of a stream in the plan as its position in a phase's settings, so the two lists must
 * stay in step.
 */
#include "tools/lib/input/plan_check.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "code/siglist.h"
#include "tools/lib/text/diagnostics.h"

namespace junctra::tools {

namespace {

// An index past the end of the phase's settings counts as not green instead of reading out of
// range.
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
    // The index is taken to give the first stream of a name. With names A, B, A, streams 1 and 2
    // find themselves and are skipped, and stream 3 finds stream 1 and is reported.
    if (earlier < 0 || static_cast<std::size_t>(earlier) == later) continue;
    std::uint32_t& piece = first_pieces[earlier];
    // The map hands out 0 for a name seen for the first time, and 0 stands for words not made yet.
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

// Looks at the same table of phases and streams twice: by stream for one that is never served,
// then by phase for one that serves nothing.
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
  // A single phase would be its own successor in the wrap below, so there is no pair to compare.
  if (plan.phases.size() < 2) return;
  for (std::size_t index = 0; index < plan.phases.size(); ++index) {
    const PlanPhase& before = plan.phases[index];
    // The last phase is followed by the first: with three phases, index 2 is paired with index 0.
    const PlanPhase& next = plan.phases[(index + 1) % plan.phases.size()];
    for (std::size_t stream = 0; stream < plan.streams.size(); ++stream) {
      // Read without a range check: ReadPhase adds a phase to the plan only after reading one
      // setting for each stream.
      const SignalSetting& left = before.settings[stream];
      // At steady red the stream is seen waiting, and at steady green it is being served; any
      // other setting goes on to the test of the next phase.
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
      // One warning for a pair of phases is enough, so the first stream found stands for the rest.
      break;
    }
  }
}

void CheckInitialMarks(const Plan& plan, const std::string& path, Diagnostics* diagnostics) {
  if (plan.marks.empty()) return;
  const PlanMark& first = plan.marks.front();
  const std::string& last = plan.phases[plan.marks.back().phase].name;
  // With marks on phases 1, 3 and 4 this gives two warnings, at the marks of 3 and 4; both name
  // phase 1 as the first and phase 4 as the one the run starts with.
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

}  // namespace

void CheckPlan(const Plan& plan, const NameIndex& streams, const std::string& path,
               Diagnostics* diagnostics) {
  CheckStreamNames(plan, streams, path, diagnostics);
  // After a failed read the plan may hold some of its phases, and a mark may point at a phase that
  // was never added. In a shifted plan the settings come from the wrong lines, so findings about
  // them would mislead.
  if (!plan.phases_read || plan.shifted) return;
  CheckGreens(plan, path, diagnostics);
  CheckInitialMarks(plan, path, diagnostics);
  CheckStarvedPhases(plan, path, diagnostics);
}

}  // namespace junctra::tools
