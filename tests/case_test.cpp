// Runs the real junctra binary on every folder under tests/cases/ and compares what it
// writes with what the folder expects, byte for byte.
//
// A case folder holds the inputs "mainmapl.ixc" (absent: a missing file; it may also be a
// folder) and "scenario.txt" (optional), and the expected "stdout", "stderr" and "status"
// (the exit status as a decimal number). junctra runs in a fresh copy of the inputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

// The folders of tests/cases/, listed by the build.
const char* const kCaseNames[] = {
#include "case_names.inc"
};

class CaseTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CaseTest, OutputMatchesExpected) {
  const fs::path source = fs::path(JUNCTRA_CASES_DIR) / GetParam();
  const fs::path work =
      fs::temp_directory_path() / ("junctra-case-" + GetParam() + "-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  for (const char* input : {"mainmapl.ixc", "scenario.txt"}) {
    if (fs::exists(source / input)) {
      fs::copy(source / input, work / input, fs::copy_options::recursive);
    }
  }

  // A bounded run: a case that hangs fails instead of stopping the suite.
  const std::string command = "cd '" + work.string() +
                              "' && timeout 60 '" JUNCTRA_BINARY
                              "' >stdout.out 2>stderr.out </dev/null";
  const int status = RunShell(command);
  ASSERT_NE(-1, status) << "junctra did not exit normally";

  EXPECT_EQ(ReadFile(source / "stdout"), ReadFile(work / "stdout.out"));
  EXPECT_EQ(ReadFile(source / "stderr"), ReadFile(work / "stderr.out"));
  EXPECT_EQ(std::stoi(ReadFile(source / "status")), status);
  fs::remove_all(work);
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseTest,
                         ::testing::ValuesIn(std::vector<std::string>(std::begin(kCaseNames),
                                                                      std::end(kCaseNames))),
                         TestName);

}  // namespace
