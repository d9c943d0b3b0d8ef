/*
 * Turns a run's index into the plan and scenario files that junctra reads, and its output into
 * figures or a failure message for the collector. Prepare must come before Finish for the same
 * index: it leaves in f_plan and f_scenario what Finish reads the output against. Both stay in
 * place between runs, keyed by f_cell and f_replication, so one task serves one directory and one
 * run at a time.
 */
#include "tools/compare/replication_task.h"

#include <cerrno>
#include <cstring>
#include <istream>
#include <sstream>

#include "tools/lib/figures/run_figures.h"
#include "tools/lib/text/text_view.h"
#include "tools/lib/traffic/arrivals.h"

namespace junctra::tools {

ScenarioRecords RecordsOf(const std::string& text) {
  TextView source(text);
  return ReadScenario(&source);
}

// The sweeps build on one another: each takes the text the one before it left, and point[i] is the
// value for sweeps[i]. With no sweeps the plan stays as its file gives it.
void PlanAtPoint(const PlanFile& file, const std::vector<Sweep>& sweeps,
                 const std::vector<long long>& point, std::string* text, Plan* plan) {
  *text = file.bytes;
  *plan = file.plan;
  if (!file.plan.phases_read) return;
  for (std::size_t sweep = 0; sweep < sweeps.size(); ++sweep) {
    *text = SweptPlan(*text, sweeps[sweep], point[sweep], plan);
  }
}

// The order of the tests matters: a run killed at its time limit also has `exited` false, with
// signal 0, so the limit is looked at first. Status 2 with "bad plan\nmore" on standard error
// gives "junctra: bad plan"; an empty first line gives the status instead.
std::string RunFailure(const RunOutput& output, long long time_limit) {
  if (!output.failure.empty()) return output.failure;
  if (output.timed_out) {
    return "the run took longer than " + std::to_string(time_limit) + " s and was killed";
  }
  if (!output.exited) return "junctra was killed by " + SignalName(output.signal);
  if (output.status == 0) return "";
  const std::string line = output.err.substr(0, output.err.find('\n'));
  if (line.empty()) return "junctra ended with status " + std::to_string(output.status);
  return "junctra: " + line;
}

bool ReplicationTask::PreparePlan(std::uint64_t cell, const RunDirectory& directory,
                                  std::string* failure) {
  if (cell == f_cell) return true;
  // Forgotten before the write, so that after a failed one the next run of this cell writes the
  // plan again instead of trusting a half-written file.
  f_cell = UINT64_MAX;
  const WorkShape& shape = f_inputs.shape;
  PlanAtPoint(f_inputs.plans[shape.PlanOf(cell)], f_inputs.sweeps,
              f_inputs.grid.Point(shape.PointOf(cell)), &f_plan_text, &f_plan);
  if (!directory.Write("mainmapl.ixc", f_plan_text, failure)) return false;
  f_cell = cell;
  return true;
}

bool ReplicationTask::PrepareScenario(std::uint64_t replication, const RunDirectory& directory,
                                      std::string* failure) {
  const Traffic& traffic = f_inputs.traffic;
  // A scenario given is the same for every run: written and read once.
  const std::uint64_t wanted = traffic.drawn ? replication : 1;
  if (wanted == f_replication) return true;
  f_replication = 0;
  if (!traffic.drawn) {
    if (!directory.Write("scenario.txt", traffic.scenario_bytes, failure)) return false;
    f_scenario = &traffic.records;
    f_replication = wanted;
    return true;
  }
  ArrivalOptions arrivals;
  // Replications count from 1: with seed_from 5, replication 3 draws with seed 7, whichever worker
  // runs it.
  arrivals.seed = traffic.seed_from + replication - 1;
  std::ostringstream drawn;
  WriteScenario(traffic.demand, arrivals, drawn);
  f_drawn = drawn.str();
  if (!directory.Write("scenario.txt", f_drawn, failure)) return false;
  // A drawn scenario has no byte that junctra's reading drops: its text is its bytes.
  f_records = RecordsOf(f_drawn);
  f_scenario = &f_records;
  f_replication = wanted;
  return true;
}

bool ReplicationTask::Prepare(std::size_t index, const RunDirectory& directory,
                              std::string* failure) {
  const WorkShape& shape = f_inputs.shape;
  const std::uint64_t cell = shape.CellOf(index);
  const PlanFile& file = f_inputs.plans[shape.PlanOf(cell)];
  if (!file.read) {
    *failure = "cannot read the plan" + (file.reason.empty() ? "" : ": " + file.reason);
    return false;
  }
  return PreparePlan(cell, directory, failure) &&
         PrepareScenario(shape.ReplicationOf(index), directory, failure);
}

// A failed Prepare also ends up here, its reason in output.failure, so the return below comes
// before f_scenario, perhaps still null, is used.
void ReplicationTask::Finish(std::size_t index, RunOutput&& output) {
  const std::string failure = RunFailure(output, f_inputs.time_limit);
  if (!failure.empty()) {
    f_collector->AddFailure(index, failure);
    return;
  }
  RunOutputBuffer buffer(output);
  std::istream in(&buffer);
  RunFigures figures;
  std::string error;
  const bool read = FiguresOfRun(in, f_plan, *f_scenario, f_inputs.queue, &figures, &error);
  // Looked at before `read`: the stream shows a failed read only as an early end, which would
  // otherwise be blamed on what junctra wrote.
  if (buffer.Error() != 0) {
    f_collector->AddFailure(index, "cannot read junctra's output in " + output.output + ": " +
                                       std::strerror(buffer.Error()));
    return;
  }
  if (!read) {
    f_collector->AddFailure(index, "junctra's output: " + error);
    return;
  }
  f_collector->AddRun(index, figures);
}

}  // namespace junctra::tools
