#ifndef JUNCTRA_TOOLS_COMPARE_REPLICATION_TASK_H
#define JUNCTRA_TOOLS_COMPARE_REPLICATION_TASK_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/compare/run_pool.h"
#include "tools/compare/sweep.h"
#include "tools/compare/work.h"
#include "tools/lib/figures/queue_settings.h"
#include "tools/lib/input/plan_reader.h"
#include "tools/lib/input/scenario_reader.h"
#include "tools/lib/traffic/demand.h"

namespace junctra::tools {

// A plan as given: its file, read once, and what junctra makes of it.
struct PlanFile {
  std::string name;  // as given
  std::string path;  // the file read: the name, or mainmapl.ixc in the directory named
  bool read = false;
  std::string reason;  // why it could not be read
  std::string bytes;   // as junctra gets them
  Plan plan;           // read from the same bytes
};

// The traffic every plan runs on: one scenario, read once (none when there is none, as
// for junctra), or replications drawn from a demand, one seed each.
struct Traffic {
  std::string scenario_bytes;  // as junctra gets them
  ScenarioRecords records;     // as junctra reads them, shared by every worker
  bool drawn = false;
  std::vector<DemandRow> demand;
  std::uint64_t seed_from = 1;  // of the first replication
};

// Everything the runs need, fixed before they start and shared by every worker.
struct WorkInputs {
  std::vector<PlanFile> plans;
  std::vector<Sweep> sweeps;
  Grid grid{std::vector<Sweep>()};
  WorkShape shape;
  Traffic traffic;
  QueueSettings queue;          // of every run, its file read
  long long time_limit = 3600;  // seconds, as PoolOptions
};

// The task of one worker (run_pool.h): for each run, the plan at its point of the grid as
// mainmapl.ixc and its replication's scenario as scenario.txt, drawn in the worker that
// runs it; then the run's figures, read from junctra's output as a file, or its failure,
// handed to the collector. A file shared by successive runs is written once; a drawn
// scenario is read into records once per worker for the runs it serves in turn.
class ReplicationTask : public RunTask {
 public:
  ReplicationTask(const WorkInputs& inputs, CellCollector* collector)
      : f_inputs(inputs), f_collector(collector) {}

  bool Prepare(std::size_t index, const RunDirectory& directory, std::string* failure) override;
  void Finish(std::size_t index, RunOutput&& output) override;

 private:
  bool PreparePlan(std::uint64_t cell, const RunDirectory& directory, std::string* failure);
  bool PrepareScenario(std::uint64_t replication, const RunDirectory& directory,
                       std::string* failure);

  const WorkInputs& f_inputs;
  CellCollector* f_collector;
  std::uint64_t f_cell = UINT64_MAX;  // whose plan the directory holds
  std::string f_plan_text;
  Plan f_plan;
  std::uint64_t f_replication = 0;  // whose scenario the directory holds, 0 for none
  std::string f_drawn;
  ScenarioRecords f_records;                    // of the scenario drawn
  const ScenarioRecords* f_scenario = nullptr;  // the directory's: traffic's, or f_records
};

// The records of the scenario `text`, as junctra replays them.
ScenarioRecords RecordsOf(const std::string& text);

// junctra's message for a run that failed, or empty for one that ran to its end:
// "junctra: LINE" (the first line it wrote on standard error), or what ended it.
std::string RunFailure(const RunOutput& output, long long time_limit);

// The plan `file` at `point` of `sweeps`, as junctra gets it (*text) and as the figures
// read it (*plan).
void PlanAtPoint(const PlanFile& file, const std::vector<Sweep>& sweeps,
                 const std::vector<long long>& point, std::string* text, Plan* plan);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_COMPARE_REPLICATION_TASK_H
