// One worker's task: each run's plan at its point and its replication's scenario written
// for junctra, and what junctra gave turned into the cell's figures or its failure.
#include "tools/compare/replication_task.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <sstream>

#include "tools/lib/text/diagnostics.h"
#include "tools/tests/support/example.h"
#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

TEST(RunFailureTest, SaysWhatEndedARun) {
  const struct {
    const char* failure;
    bool exited;
    int status;
    int signal;
    bool timed_out;
    const char* err;
    const char* message;
  } kCases[] = {
      {"", true, 0, 0, false, "", ""},
      {"", true, 0, 0, false, "a warning\n", ""},  // what it says matters only when it fails
      {"", true, 2, 0, false, "mainmapl.ixc:3: bad\nmore\n", "junctra: mainmapl.ixc:3: bad"},
      {"", true, 1, 0, false, "no line end", "junctra: no line end"},
      {"", true, 3, 0, false, "", "junctra ended with status 3"},
      {"", true, 3, 0, false, "\nsecond line\n", "junctra ended with status 3"},
      {"", false, 0, SIGSEGV, false, "", "junctra was killed by SIGSEGV"},
      {"", false, 0, 0, true, "", "the run took longer than 90 s and was killed"},
      {"cannot start junctra: No such file or directory", false, 0, 0, false, "",
       "cannot start junctra: No such file or directory"},
  };
  for (const auto& test : kCases) {
    RunOutput output;
    output.failure = test.failure;
    output.exited = test.exited;
    output.status = test.status;
    output.signal = test.signal;
    output.timed_out = test.timed_out;
    output.err = test.err;
    EXPECT_EQ(test.message, RunFailure(output, 90)) << test.message;
  }
}

class ReplicationTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CopyExampleFiles(f_example, {"mainmapl.ixc", "scenario.txt"});
    f_inputs.plans.push_back(Load(f_example.File("mainmapl.ixc")));
    PlanFile missing;
    missing.name = "missing.ixc";
    missing.reason = "No such file or directory";
    f_inputs.plans.push_back(missing);
    Sweep sweep;
    std::string error;
    ASSERT_TRUE(ParseSweep("Side green=5:15:10", Sweep::kGreen, &sweep, &error)) << error;
    f_inputs.sweeps = {sweep};
    f_inputs.grid = Grid(f_inputs.sweeps);
    f_inputs.shape = {2, f_inputs.grid.Points(), 2};
    f_inputs.traffic.scenario_bytes = f_example.Read("scenario.txt");
    f_inputs.traffic.records = RecordsOf(f_inputs.traffic.scenario_bytes);
  }
  void TearDown() override {
    if (f_output_fd >= 0) ::close(f_output_fd);
  }

  static PlanFile Load(const std::string& path) {
    PlanFile file;
    file.name = path;
    file.path = path;
    file.read = true;
    file.bytes = ReadFile(path);
    std::stringbuf text(file.bytes);
    Diagnostics diagnostics;
    file.plan = ReadPlan(path, &text, &diagnostics);
    return file;
  }

  // Runs junctra in the worker's directory as the pool does, its output in "output".
  RunOutput RunJunctra() {
    RunOutput output;
    output.exited = true;
    output.status = RunShell("cd " + ShellWord(f_worker.Path().string()) + " && " +
                             ShellWord(JUNCTRA_BINARY) + " >output 2>/dev/null </dev/null");
    return WithOutputFile(output);
  }

  // `output` with the worker's "output" as the pool hands it over: open, and all of it
  // the run's.
  RunOutput WithOutputFile(RunOutput output) {
    if (f_output_fd >= 0) ::close(f_output_fd);
    output.output = f_worker.File("output");
    f_output_fd = ::open(output.output.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_LE(0, f_output_fd) << output.output;
    output.output_fd = f_output_fd;
    output.output_size = std::filesystem::file_size(output.output);
    return output;
  }

  // A worker's task over the whole work, which hands its runs to f_collector.
  ReplicationTask Task() {
    f_collector = std::make_unique<CellCollector>(f_inputs.shape, 0, f_inputs.shape.Runs());
    return ReplicationTask(f_inputs, f_collector.get());
  }

  // Readies run `run` in the worker's directory.
  ::testing::AssertionResult Prepare(ReplicationTask& task, std::size_t run) const {
    std::string failure;
    if (task.Prepare(run, RunDirectory(f_worker.Path().string()), &failure)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "run " << run << ": " << failure;
  }

  ScratchDirectory f_example;
  ScratchDirectory f_worker;
  WorkInputs f_inputs;
  std::unique_ptr<CellCollector> f_collector;
  int f_output_fd = -1;  // the last output handed over
};

// Runs are numbered plan by plan, point by point, replication by replication: run 2 is
// the first plan at its second point, minimum green 15.
TEST_F(ReplicationTaskTest, WritesThePlanAtItsPointAndWritesAFileOnceForTheRunsThatShareIt) {
  ReplicationTask task = Task();
  ASSERT_TRUE(Prepare(task, 0));
  const std::string plan = f_worker.Read("mainmapl.ixc");
  EXPECT_NE(std::string::npos, plan.find("Side green\n5 10\n")) << plan;
  EXPECT_EQ(f_example.Read("scenario.txt"), f_worker.Read("scenario.txt"));
  // The second replication of the same cell on the same scenario: nothing to write.
  f_worker.Write("mainmapl.ixc", "kept");
  f_worker.Write("scenario.txt", "kept");
  ASSERT_TRUE(Prepare(task, 1));
  EXPECT_EQ("kept", f_worker.Read("mainmapl.ixc"));
  EXPECT_EQ("kept", f_worker.Read("scenario.txt"));
  ASSERT_TRUE(Prepare(task, 2));
  std::string expected = plan;
  expected.replace(expected.find("Side green\n5 10\n"), 16, "Side green\n15 10\n");
  EXPECT_EQ(expected, f_worker.Read("mainmapl.ixc"));
  EXPECT_EQ("kept", f_worker.Read("scenario.txt"));
}

TEST_F(ReplicationTaskTest, DrawsEachReplicationsScenarioFromItsSeed) {
  ScratchDirectory directory;
  directory.Write("demand.csv",
                  "stream,from,to,vehicles\nMain Street,0,600,40\n"
                  "Side Street,0,600,15\n");
  std::string error;
  ASSERT_TRUE(ReadDemand(directory.File("demand.csv"), &f_inputs.traffic.demand, &error)) << error;
  f_inputs.traffic.drawn = true;
  f_inputs.traffic.seed_from = 5;
  ReplicationTask task = Task();
  ASSERT_TRUE(Prepare(task, 0));
  const std::string first = f_worker.Read("scenario.txt");
  ASSERT_TRUE(Prepare(task, 1));
  const std::string second = f_worker.Read("scenario.txt");
  EXPECT_NE(first, second);
  EXPECT_FALSE(first.empty());
  // Replication 2 from seed 5 is replication 1 from seed 6.
  f_inputs.traffic.seed_from = 6;
  ReplicationTask later = Task();
  ASSERT_TRUE(Prepare(later, 2));
  EXPECT_EQ(second, f_worker.Read("scenario.txt"));
}

TEST_F(ReplicationTaskTest, HandsTheRunsFiguresOrItsFailureToTheCell) {
  ReplicationTask task = Task();
  ASSERT_TRUE(Prepare(task, 0));
  RunOutput ran = RunJunctra();
  ASSERT_EQ(0, ran.status);
  task.Finish(0, std::move(ran));
  // The second replication: junctra's output was cut short behind the run's back.
  ASSERT_TRUE(Prepare(task, 1));
  RunOutput lost = RunJunctra();
  std::filesystem::resize_file(lost.output, lost.output_size / 2);
  task.Finish(1, std::move(lost));
  // The first plan at its second point: junctra failed, then wrote what is not its output.
  ASSERT_TRUE(Prepare(task, 2));
  RunOutput failed;
  failed.exited = true;
  failed.status = 2;
  failed.err = "mainmapl.ixc:3: bad\n";
  task.Finish(2, std::move(failed));
  ASSERT_TRUE(Prepare(task, 3));
  f_worker.Write("output", "not junctra's\n");
  RunOutput foreign;
  foreign.exited = true;
  task.Finish(3, WithOutputFile(foreign));
  // The second plan could not be read: its runs are not started, and the pool hands the
  // failure on.
  RunOutput unread;
  EXPECT_FALSE(task.Prepare(4, RunDirectory(f_worker.Path().string()), &unread.failure));
  task.Finish(4, std::move(unread));

  const std::map<std::uint64_t, CellSums>& sums = f_collector->Sums();
  ASSERT_EQ(4u, sums.size());
  const CellSums& first = sums.at(0);
  EXPECT_EQ(1u, first.runs);
  EXPECT_EQ(2u, first.failed);
  EXPECT_EQ("cannot read junctra's output in " + f_worker.File("output") + ": Input/output error",
            first.error);
  // The example's one detection, on Side Street.
  const Summary summary = Summarise(first);
  ASSERT_EQ(2u, summary.streams.size());
  EXPECT_EQ(1, summary.streams[1].detections.mean);
  EXPECT_EQ(1, summary.all.detections.mean);
  const CellSums& second = sums.at(1);
  EXPECT_EQ(0u, second.runs);
  EXPECT_EQ(1u, second.failed);
  EXPECT_EQ("junctra: mainmapl.ixc:3: bad", second.error);
  EXPECT_EQ(1u, sums.at(2).failed);
  EXPECT_EQ("cannot read the plan: No such file or directory", sums.at(2).error);
  EXPECT_EQ(0u, sums.at(3).failed) << "its runs were not handed in";
}

TEST(PlanAtPointTest, RewritesEachSweptTimeOfAPlanThatWasReadWhole) {
  ScratchDirectory directory;
  CopyExampleFiles(directory, {"mainmapl.ixc"});
  PlanFile file;
  file.bytes = directory.Read("mainmapl.ixc");
  std::stringbuf text(file.bytes);
  Diagnostics diagnostics;
  file.plan = ReadPlan(directory.File("mainmapl.ixc"), &text, &diagnostics);
  file.read = true;
  std::vector<Sweep> sweeps(2);
  std::string error;
  ASSERT_TRUE(ParseSweep("Side green=1:9:1", Sweep::kGreen, &sweeps[0], &error)) << error;
  ASSERT_TRUE(ParseSweep("Main green=1:9:1", Sweep::kAmber, &sweeps[1], &error)) << error;
  std::string swept;
  Plan plan;
  PlanAtPoint(file, sweeps, {7, 3}, &swept, &plan);
  std::string expected = file.bytes;
  expected.replace(expected.find("30 5"), 4, "30 3");
  expected.replace(expected.find("20 10"), 5, "7 10");
  EXPECT_EQ(expected, swept);
  ASSERT_EQ(2u, plan.phases.size());
  EXPECT_EQ(3, plan.phases[0].min_amber);
  EXPECT_EQ(7, plan.phases[1].min_green);
  // A plan whose phases could not all be read is given as it is.
  file.plan.phases_read = false;
  PlanAtPoint(file, sweeps, {7, 3}, &swept, &plan);
  EXPECT_EQ(file.bytes, swept);
}

}  // namespace
}  // namespace junctra::tools
