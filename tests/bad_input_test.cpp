// Runs the real junctra binary on malformed inputs: a table of hand-made ones, and a
// seeded mutation pass over the configuration and scenario files of the end-to-end cases.
// Whatever the bytes, junctra must complete the run, or write one of its messages as its
// only line on standard error and exit with 3 (the rule of guarded_run.h). Table rows also
// say which of those outcomes the input must have.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/guarded_run.h"
#include "tools/tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

const char kNoStreams[] = "No Traffic Stream information in Configuration File";
const char kNoPhases[] = "No Intersection Phase information in Configuration File";
const char kNegative[] = "Negative Intersection Phase Time in Configuration File";
const char kCannotOpen[] = "Cannot Open Intersection Configuration File";
const char kClockStill[] = "Phase Times Never Advance the Simulated Clock";
// Expectations besides a message: the run completes, or any outcome the rule allows.
const char kCompletes[] = "";
const char* const kAnyOutcome = nullptr;

// A long run is cut after this much output and still counts as completed; the time
// limit only catches runs that stop making progress.
const RunLimits kLimits = {4 << 20, 60};

enum class Kind { kFile, kMissing, kDirectory, kUnreadable };

struct Input {
  Kind configuration_kind;
  std::string configuration;
  Kind scenario_kind;
  std::string scenario;
};

Input MakeInput(Kind configuration_kind, const std::string& configuration = "",
                Kind scenario_kind = Kind::kMissing, const std::string& scenario = "") {
  return {configuration_kind, configuration, scenario_kind, scenario};
}

void Place(const fs::path& path, Kind kind, const std::string& bytes) {
  switch (kind) {
    case Kind::kMissing:
      return;
    case Kind::kDirectory:
      fs::create_directories(path);
      return;
    case Kind::kFile:
    case Kind::kUnreadable:
      std::ofstream(path, std::ios::binary) << bytes;
      if (kind == Kind::kUnreadable) chmod(path.c_str(), 0);
      return;
  }
}

// Runs junctra on `input` in a fresh folder, which is removed again unless the run broke
// the rule (it is then named in the failure).
RunOutcome RunJunctra(const Input& input, const std::string& label, std::string* fault) {
  std::string folder_name = "junctra-bad-" + label + "-" + std::to_string(getpid());
  for (char& c : folder_name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
  }
  const fs::path folder = fs::temp_directory_path() / folder_name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  Place(folder / "mainmapl.ixc", input.configuration_kind, input.configuration);
  Place(folder / "scenario.txt", input.scenario_kind, input.scenario);
  const RunOutcome outcome = RunGuarded(
      folder.string(), [] { execl(JUNCTRA_BINARY, JUNCTRA_BINARY, static_cast<char*>(nullptr)); },
      kLimits);
  *fault = JudgeOutcome(outcome);
  if (fault->empty()) {
    fs::remove_all(folder);
  } else {
    *fault += "\n  inputs kept in " + folder.string();
  }
  return outcome;
}

// The worked example of a configuration file, line by line, and a scenario for it.
const std::vector<std::string> kExample = {
    "2",     "Main Street", "Side Street", "2",     "Main green", "initial", "30 5",
    "Green", "red",         "Side green",  "20 10", "red",        "GREEN"};
const char kExampleScenario[] = "0 Side Street\n";

// The example with line `index` (from 0) replaced; an empty replacement keeps the line.
std::string Example(std::size_t index = 99, const std::string& replacement = "",
                    const char* line_end = "\n") {
  std::string text;
  for (std::size_t i = 0; i < kExample.size(); ++i) {
    text += (i == index && !replacement.empty()) ? replacement : kExample[i];
    text += line_end;
  }
  return text;
}

Input WithExampleScenario(const std::string& configuration) {
  return MakeInput(Kind::kFile, configuration, Kind::kFile, kExampleScenario);
}

std::string RandomBytes(unsigned seed, std::size_t size) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

std::string Repeated(const std::string& line, std::size_t times) {
  std::string text;
  text.reserve(line.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += line;
  return text;
}

struct BadInput {
  std::string name;
  std::function<Input()> make;
  const char* expected;  // a message, kCompletes or kAnyOutcome
};

void PrintTo(const BadInput& row, std::ostream* os) { *os << row.name; }

// The worked example with one line (counted from 0) replaced.
struct LineChange {
  const char* name;
  std::size_t line;
  const char* replacement;
  const char* expected;
};

const LineChange kLineChanges[] = {
    {"LoneCarriageReturnInName", 1, "Main\rStreet", kCompletes},
    {"StreamCountOne", 0, "1", kNoPhases},
    {"StreamCountMinusOne", 0, "-1", kNoStreams},
    {"StreamCountAllOnes", 0, "0xFFFFFFFF", kNoStreams},
    {"StreamCountBeyondRange", 0, "99999999999", kNoStreams},
    {"PhaseCountZero", 3, "0", kNoPhases},
    {"PhaseCountOne", 3, "1", kCompletes},
    {"PhaseCountMinusOne", 3, "-1", kNoPhases},
    {"PhaseCountAllOnes", 3, "0xFFFFFFFF", kNoPhases},
    {"PhaseCountBeyondRange", 3, "99999999999", kNoPhases},
    {"GreenTimeAtLimit", 6, "2147483647 5", kCompletes},
    {"AmberTimeAtLimitInHex", 10, "20 0x7FFFFFFF", kCompletes},
    {"GreenTimeBeyondLimit", 6, "2147483648 5", kNoPhases},
    {"AmberTimeBeyondLimitInHex", 10, "20 0x80000000", kNoPhases},
    {"TimeAtNegativeLimit", 6, "30 -2147483648", kNegative},
    {"TimeBeyondNegativeLimit", 6, "30 -2147483649", kNoPhases},
    {"NegativeAmberTime", 6, "30 -1", kNegative},
    {"NegativeGreenTimeAfterMarker", 6, "-5 5", kNegative},
    // Without a marker line the sign makes the times line the marker; the times are then
    // read from the setting line below it.
    {"NegativeGreenTimeWithoutMarker", 10, "-5 10", kNoPhases},
};

std::vector<BadInput> HandMadeInputs() {
  const std::string example = Example();
  std::vector<BadInput> rows = {
      {"EmptyConfiguration", [] { return WithExampleScenario(""); }, kNoStreams},
      {"BlankConfiguration", [] { return WithExampleScenario(" \n\n\t\n  \n"); }, kNoStreams},
      {"ExampleWithoutFinalLineEnd",
       [example] { return WithExampleScenario(example.substr(0, example.size() - 1)); },
       kCompletes},
      {"ExampleWithCrLf", [] { return WithExampleScenario(Example(99, "", "\r\n")); }, kCompletes},
      {"LoneCarriageReturnLineEnds", [] { return WithExampleScenario(Example(99, "", "\r")); },
       kNoPhases},
      {"ConfigurationOfNulBytes", [] { return WithExampleScenario(std::string(256, '\0')); },
       kNoStreams},
      {"NulByteInStreamName",
       [] { return WithExampleScenario(Example(1, std::string("Main\0Street", 11))); }, kCompletes},
      {"NulBytesInScenario",
       [example] {
         Input input = WithExampleScenario(example);
         input.scenario = std::string("0 Side\0Street\n1 \0Side Street\n2 Side Street\n", 43);
         return input;
       },
       kCompletes},
      {"CtrlZAfterStreamSection",
       [] {
         return WithExampleScenario(
             "2\nMain Street\nSide Street\n\x1a"
             "2\nMain green\n");
       },
       kNoPhases},
      {"CtrlZAfterLastPhase", [example] { return WithExampleScenario(example + "\x1a junk"); },
       kCompletes},
      // The file is read in blocks of 64 KiB: a line end or Ctrl-Z right at a block's
      // edge must read as anywhere else.
      {"CrLfAcrossBlockEdge",
       [] { return WithExampleScenario("2" + std::string(65533, ' ') + Example(0, " ", "\r\n")); },
       kCompletes},
      {"LoneCarriageReturnAtBlockEnd",
       [] { return WithExampleScenario("2" + std::string(65534, ' ') + "\r" + Example(0, " ")); },
       kCompletes},
      {"CtrlZAtSecondBlock",
       [] {
         return WithExampleScenario(Example() + std::string(65536 - Example().size(), '\n') +
                                    "\x1a" + "garbage");
       },
       kCompletes},
      {"CtrlZInScenario",
       [example] {
         Input input = WithExampleScenario(example);
         input.scenario =
             "0 Side Street\n\x1a"
             "5 Main Street\n";
         return input;
       },
       kCompletes},
      {"MegabyteStreamName",
       [] { return WithExampleScenario(Example(1, std::string(1 << 20, 'a'))); }, kNoPhases},
      {"MegabyteInitialMarkerLine",
       [] { return WithExampleScenario(Example(5, std::string(1 << 20, 'i'))); }, kNoPhases},
      {"MegabyteSettingLine",
       [] { return WithExampleScenario(Example(7, std::string(1 << 20, 'g'))); }, kNoPhases},
      {"MegabyteScenarioName",
       [example] {
         Input input = WithExampleScenario(example);
         input.scenario = "0 " + std::string(1 << 20, 'S') + "\n1 Side Street\n";
         return input;
       },
       kCompletes},
      {"InitialMarkerOf5000Characters",
       [] { return WithExampleScenario(Example(5, std::string(5000, 'x'))); }, kNoPhases},
      {"StreamCountZero", [] { return WithExampleScenario("0\n2\nFirst\n30 5\nSecond\n20 10\n"); },
       kCompletes},
      {"ScenarioOf100000EventsAtOneSecond",
       [example] {
         Input input = WithExampleScenario(example);
         input.scenario = Repeated("1 Side Street\n", 100000);
         return input;
       },
       kCompletes},
      {"ScenarioTimesAtTheLimits",
       [example] {
         Input input = WithExampleScenario(example);
         input.scenario = "2147483647 Side Street\n-2147483648 Main Street\n2147483648 Side\n";
         return input;
       },
       kCompletes},
      {"PhaseTimesZeroWithEventsPending",
       [] {
         Input input = WithExampleScenario("1\nNorth\n1\nGo\n0 0\ngreen\n");
         input.scenario = "5 North\n";
         return input;
       },
       kClockStill},
      {"PhaseTimesZeroWithoutEvents",
       [] { return MakeInput(Kind::kFile, "1\nN\n1\nGo\n0 0\ngreen\n"); }, kCompletes},
      {"ConfigurationIsDirectory", [] { return MakeInput(Kind::kDirectory); }, kCannotOpen},
      {"ConfigurationMissing", [] { return MakeInput(Kind::kMissing); }, kCannotOpen},
      {"ConfigurationUnreadable", [example] { return MakeInput(Kind::kUnreadable, example); },
       kCannotOpen},
      {"ScenarioIsDirectory",
       [example] { return MakeInput(Kind::kFile, example, Kind::kDirectory); }, kCompletes},
      {"ScenarioUnreadable",
       [example] { return MakeInput(Kind::kFile, example, Kind::kUnreadable, kExampleScenario); },
       kCompletes},
  };

  for (const LineChange& change : kLineChanges) {
    const std::string text = Example(change.line, change.replacement);
    rows.push_back({change.name, [text] { return WithExampleScenario(text); }, change.expected});
  }

  // The example cut after each of its lines, and in the middle of each longer line.
  for (std::size_t kept = 1; kept < kExample.size(); ++kept) {
    std::string text;
    for (std::size_t i = 0; i < kept; ++i) text += kExample[i] + "\n";
    rows.push_back({"CutAfterLine" + std::to_string(kept),
                    [text] { return WithExampleScenario(text); },
                    kept < 3 ? kNoStreams : kNoPhases});
  }
  for (std::size_t line = 0; line < kExample.size(); ++line) {
    if (kExample[line].size() < 2) continue;
    std::string text;
    for (std::size_t i = 0; i < line; ++i) text += kExample[i] + "\n";
    text += kExample[line].substr(0, kExample[line].size() / 2);
    const char* expected = line < 2 ? kNoStreams : kNoPhases;
    // A cut setting line is still a (steady red) setting.
    if (line + 1 == kExample.size()) expected = kCompletes;
    rows.push_back({"CutInsideLine" + std::to_string(line + 1),
                    [text] { return WithExampleScenario(text); }, expected});
  }

  for (unsigned seed = 1; seed <= 4; ++seed) {
    rows.push_back({"RandomConfiguration" + std::to_string(seed),
                    [seed] { return WithExampleScenario(RandomBytes(seed, 4096)); }, kAnyOutcome});
    rows.push_back({"RandomScenario" + std::to_string(seed),
                    [seed, example] {
                      Input input = WithExampleScenario(example);
                      input.scenario = RandomBytes(100 + seed, 4096);
                      return input;
                    },
                    kCompletes});
  }
  return rows;
}

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, EndsAsExpected) {
  const BadInput& row = GetParam();
  const Input input = row.make();
  // An unreadable scenario is an empty one, and root reads it anyway: either way the run
  // completes. An unreadable configuration can only be shown to a user other than root.
  if (input.configuration_kind == Kind::kUnreadable && geteuid() == 0) {
    GTEST_SKIP() << "root reads files without permission";
  }

  std::string fault;
  const RunOutcome outcome = RunJunctra(input, row.name, &fault);
  ASSERT_EQ("", fault);
  if (row.expected == kAnyOutcome) return;
  if (*row.expected == '\0') {
    EXPECT_TRUE(outcome.stopped_long || (outcome.exited && outcome.status == 0))
        << "expected a completed run; standard error: " << Escaped(outcome.err);
  } else {
    EXPECT_EQ(row.expected, ErrorLine(outcome));
  }
}

std::string RowName(const ::testing::TestParamInfo<BadInput>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Table, BadInputTest, ::testing::ValuesIn(HandMadeInputs()), RowName);

// The mutation pass: every case folder with a configuration file (and the example) is
// mutated kMutantsPerChunk times per chunk, each mutant from its own seed, so a failure
// names the seed that reproduces it.
const int kChunks = 6;
const int kMutantsPerChunk = 100;

const char* const kNumbers[] = {"0",           "1",           "-1",         "2",
                                "010",         "08",          "0x1E",       "0xFFFFFFFF",
                                "4294967296",  "99999999999", "2147483647", "2147483648",
                                "-2147483648", "-2147483649", "+5",         "2000000000"};
const char kBytes[] = {'\0', '\r', '\n', '\x1a', ' ', '\t', '-', '+', '0', 'x', '9', 'a'};

class Mutator {
 public:
  explicit Mutator(unsigned seed) : f_random(seed) {}

  // One to four edits of `text`.
  void Mutate(std::string* text, const std::string& names) {
    const int edits = 1 + Below(4);
    for (int i = 0; i < edits; ++i) Edit(text, names);
  }

  int Below(int bound) { return static_cast<int>(f_random() % static_cast<unsigned>(bound)); }

 private:
  std::size_t Position(const std::string& text) {
    return text.empty() ? 0 : f_random() % text.size();
  }

  char Byte() {
    if (Below(2)) return kBytes[Below(sizeof kBytes)];
    return static_cast<char>(Below(256));
  }

  // The [begin, end) range of the line around `position`, its line end included.
  static std::pair<std::size_t, std::size_t> LineAt(const std::string& text, std::size_t position) {
    std::size_t begin = text.rfind('\n', position == 0 ? 0 : position - 1);
    begin = (begin == std::string::npos || position == 0) ? 0 : begin + 1;
    std::size_t end = text.find('\n', position);
    end = end == std::string::npos ? text.size() : end + 1;
    return {begin, end};
  }

  void Edit(std::string* text, const std::string& names) {
    const std::size_t at = Position(*text);
    switch (Below(9)) {
      case 0:
        if (!text->empty()) (*text)[at] = Byte();
        break;
      case 1:
        text->insert(at, 1, Byte());
        break;
      case 2:
        text->erase(at, 1 + Below(8));
        break;
      case 3: {
        const auto line = LineAt(*text, at);
        text->insert(line.first, text->substr(line.first, line.second - line.first));
        break;
      }
      case 4: {
        const auto line = LineAt(*text, at);
        text->erase(line.first, line.second - line.first);
        break;
      }
      case 5: {
        // The number around or after `at` becomes one of the awkward values.
        std::size_t begin = text->find_first_of("0123456789", at);
        if (begin == std::string::npos) begin = text->find_first_of("0123456789");
        if (begin == std::string::npos) break;
        const std::size_t end = text->find_first_not_of("0123456789xXabcdefABCDEF", begin);
        text->replace(begin, (end == std::string::npos ? text->size() : end) - begin,
                      kNumbers[Below(sizeof kNumbers / sizeof kNumbers[0])]);
        break;
      }
      case 6:
        text->resize(at);
        break;
      case 7:
        text->insert(at, static_cast<std::size_t>(100 + Below(2000)), Byte());
        break;
      default: {
        // A scenario record for a name taken from a line of the configuration.
        const auto line = LineAt(names, Position(names));
        std::string name = names.substr(line.first, line.second - line.first);
        if (name.empty() || name.back() != '\n') name += '\n';
        text->insert(
            LineAt(*text, at).first,
            std::string(kNumbers[Below(sizeof kNumbers / sizeof kNumbers[0])]) + " " + name);
        break;
      }
    }
  }

  std::mt19937 f_random;
};

struct Origin {
  std::string name;
  fs::path folder;
  int chunk;
};

void PrintTo(const Origin& origin, std::ostream* os) {
  *os << origin.folder << " #" << origin.chunk;
}

std::vector<Origin> Origins() {
  std::vector<fs::path> folders = {fs::path(JUNCTRA_EXAMPLE_DIR)};
  for (const auto& entry : fs::directory_iterator(JUNCTRA_CASES_DIR)) {
    if (fs::is_regular_file(entry.path() / "mainmapl.ixc")) folders.push_back(entry.path());
  }
  std::sort(folders.begin(), folders.end());
  std::vector<Origin> origins;
  for (const fs::path& folder : folders) {
    for (int chunk = 0; chunk < kChunks; ++chunk) {
      std::string name = folder.filename().string() + "_" + std::to_string(chunk);
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      origins.push_back({name, folder, chunk});
    }
  }
  return origins;
}

class MutationTest : public ::testing::TestWithParam<Origin> {};

TEST_P(MutationTest, EveryMutantEndsByTheRule) {
  const Origin& origin = GetParam();
  const std::string configuration = ReadFile(origin.folder / "mainmapl.ixc");
  const bool has_scenario = fs::is_regular_file(origin.folder / "scenario.txt");
  const std::string scenario = has_scenario ? ReadFile(origin.folder / "scenario.txt") : "";
  const unsigned base = static_cast<unsigned>(std::hash<std::string>()(origin.folder.filename()));

  for (int i = 0; i < kMutantsPerChunk; ++i) {
    const unsigned seed = base + static_cast<unsigned>(origin.chunk * kMutantsPerChunk + i);
    Mutator mutator(seed);
    Input input = MakeInput(Kind::kFile, configuration, Kind::kFile, scenario);
    const int which = mutator.Below(10);
    if (which < 6 || which == 9) mutator.Mutate(&input.configuration, configuration);
    if (which >= 6) mutator.Mutate(&input.scenario, configuration);

    std::string fault;
    RunJunctra(input, origin.name + "-" + std::to_string(seed), &fault);
    ASSERT_EQ("", fault) << "mutant seed " << seed
                         << "\n  configuration: " << Escaped(input.configuration)
                         << "\n  scenario: " << Escaped(input.scenario);
  }
}

std::string OriginName(const ::testing::TestParamInfo<Origin>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Cases, MutationTest, ::testing::ValuesIn(Origins()), OriginName);

}  // namespace
