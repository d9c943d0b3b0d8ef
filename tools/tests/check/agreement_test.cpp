// junctra-check's verdict against junctra's own end, on thousands of small random plans
// and scenarios: zero and short times, flashing settings, marks and unknown names, so that
// runs that stop moving the clock come up often.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

class PlanMaker {
 public:
  explicit PlanMaker(unsigned seed) : f_random(seed) {}

  std::string Configuration() {
    const int streams = Pick(0, 3);
    const int phases = Pick(1, 4);
    std::string text = std::to_string(streams) + "\n";
    for (int i = 0; i < streams; ++i) text += Any({"a", "b", "c", "a"}) + "\n";
    text += std::to_string(phases) + "\n";
    for (int i = 0; i < phases; ++i) {
      text += "p" + std::to_string(i) + "\n";
      if (Pick(0, 4) == 0) text += "*\n";
      text += Any({"0", "0", "1", "3"}) + " " + Any({"0", "0", "2"}) + "\n";
      for (int j = 0; j < streams; ++j) {
        text += Any({"red", "green", "green", "amber", "flashing green", "flashing amber"}) + "\n";
      }
    }
    return text;
  }

  std::string Scenario() {
    std::string text;
    for (int i = Pick(0, 4); i > 0; --i) {
      text += std::to_string(Pick(0, 15)) + " " + Any({"a", "b", "c", "zz"}) + "\n";
    }
    return text;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(f_random); }
  std::string Any(const std::vector<std::string>& choices) {
    return choices[static_cast<std::size_t>(Pick(0, static_cast<int>(choices.size()) - 1))];
  }

  std::mt19937 f_random;
};

std::string LastLine(const std::string& text) {
  std::istringstream in(text);
  std::string last;
  for (std::string line; std::getline(in, line);) last = line;
  return last;
}

long CountDetections(const std::string& output) {
  long count = 0;
  for (std::size_t at = output.find(" : Vehicle Waiting on "); at != std::string::npos;
       at = output.find(" : Vehicle Waiting on ", at + 1)) {
    ++count;
  }
  return count;
}

// The seeds 1 to kShards * kSeedsPerShard, a shard of them per test, so that the shards
// run side by side; a failure names the seed that reproduces it.
const unsigned kShards = 12;
const unsigned kSeedsPerShard = 250;

class AgreementTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(AgreementTest, CheckerPredictsJunctrasEndOnRandomPlans) {
  const unsigned first_seed = 1 + GetParam() * kSeedsPerShard;
  ScratchDirectory directory;
  const std::string command = "cd " + ShellWord(directory.Path().string()) + " && { timeout 60 " +
                              ShellWord(JUNCTRA_BINARY) +
                              " >run.out 2>run.err </dev/null; echo $? >run.status; " +
                              "timeout 60 " + ShellWord(JUNCTRA_CHECK_BINARY) +
                              " >check.out 2>check.err; " + "echo $? >check.status; }";
  int stuck_runs = 0;
  for (unsigned seed = first_seed; seed < first_seed + kSeedsPerShard; ++seed) {
    PlanMaker maker(seed);
    const std::string configuration = maker.Configuration();
    const std::string scenario = maker.Scenario();
    directory.Write("mainmapl.ixc", configuration);
    directory.Write("scenario.txt", scenario);
    ASSERT_EQ(0, RunShell(command));
    const int junctra_status = std::stoi(directory.Read("run.status"));
    const int check_status = std::stoi(directory.Read("check.status"));
    const std::string summary = LastLine(directory.Read("check.out"));
    SCOPED_TRACE("seed " + std::to_string(seed) + "\n" + configuration + "--\n" + scenario +
                 "--\n" + directory.Read("check.out"));
    ASSERT_EQ(junctra_status == 3 ? 2 : junctra_status, check_status == 1 ? 0 : check_status);
    const std::string errors = directory.Read("run.err");
    if (junctra_status == 3) {
      ++stuck_runs;
      EXPECT_NE(std::string::npos,
                summary.find("junctra stops with \"" + errors.substr(0, errors.size() - 1) + "\""));
    } else {
      const std::size_t at = summary.find(" and replays ");
      ASSERT_NE(std::string::npos, at);
      EXPECT_EQ(CountDetections(directory.Read("run.out")),
                std::stol(summary.substr(at + std::string(" and replays ").size())));
    }
  }
  // The plans must reach the stuck stop often enough for the test to mean something: in
  // one run in thirty, at least.
  EXPECT_GT(stuck_runs, static_cast<int>(kSeedsPerShard / 30));
}

INSTANTIATE_TEST_SUITE_P(Shards, AgreementTest, ::testing::Range(0u, kShards));

}  // namespace
}  // namespace junctra::tools
