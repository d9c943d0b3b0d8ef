// The pool that runs junctra in parallel: each run in its worker's directory, how it ended
// (an exit, a signal, the time limit), what it wrote (its own bytes, whatever the runs
// before it in the worker wrote), and the work stopped by a signal.
// The program run here is a stand-in for junctra that runs the plan written for it as a
// shell script, so that each run does what its case asks.
#include "tools/compare/run_pool.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "tools/tests/support/scratch.h"

namespace junctra::tools {
namespace {

// What one run gave, as its task was told, and the directory it ran in.
struct Ran {
  RunOutput output;
  std::string written;  // its standard output, read at once
  std::string directory;
};

// The runs' results, shared by the tasks of every worker.
struct Results {
  std::mutex mutex;
  std::map<std::size_t, Ran> runs;
  std::set<std::string> directories;  // every directory a run was prepared in
};

// Writes run `index`'s script as the plan; a script of "!" followed by a text fails
// Prepare with that text.
class ScriptTask : public RunTask {
 public:
  ScriptTask(const std::vector<std::string>& scripts, Results* results)
      : f_scripts(scripts), f_results(results) {}

  bool Prepare(std::size_t index, const RunDirectory& directory, std::string* failure) override {
    {
      std::lock_guard<std::mutex> lock(f_results->mutex);
      f_results->directories.insert(directory.Path());
    }
    f_directory = directory.Path();
    const std::string& script = f_scripts.at(index);
    if (!script.empty() && script[0] == '!') {
      *failure = script.substr(1);
      return false;
    }
    return directory.Write("mainmapl.ixc", script, failure);
  }

  void Finish(std::size_t index, RunOutput&& output) override {
    Ran ran;
    if (!output.output.empty()) {
      RunOutputBuffer buffer(output);
      std::istream in(&buffer);
      ran.written.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ran.output = std::move(output);
    ran.directory = f_directory;
    std::lock_guard<std::mutex> lock(f_results->mutex);
    EXPECT_TRUE(f_results->runs.emplace(index, std::move(ran)).second) << "run " << index;
  }

 private:
  const std::vector<std::string>& f_scripts;
  Results* f_results;
  std::string f_directory;
};

class RunPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f_program = f_directory.File("junctra");
    f_directory.Write("junctra", "#!/bin/sh\nexec /bin/sh ./mainmapl.ixc\n");
    std::filesystem::permissions(f_program, std::filesystem::perms::owner_all);
  }

  // Runs `scripts` from `first` on `jobs` workers; what RunAll returned.
  bool Run(const std::vector<std::string>& scripts, std::size_t first, unsigned int jobs,
           long long time_limit = 3600) {
    PoolOptions options;
    options.junctra = f_program;
    options.jobs = jobs;
    options.time_limit = time_limit;
    f_error = "unset";
    f_note = "unset";
    return RunAll(
        options, first, scripts.size(),
        [&] { return std::make_unique<ScriptTask>(scripts, &f_results); }, &f_error, &f_note);
  }

  ScratchDirectory f_directory;
  std::string f_program;
  Results f_results;
  std::string f_error;
  std::string f_note;
};

TEST_F(RunPoolTest, RunsEachIndexOnceInItsWorkersDirectoryAndLeavesNothing) {
  std::vector<std::string> scripts;
  for (int index = 0; index < 12; ++index) {
    scripts.push_back("echo run " + std::to_string(index) + "; pwd; ls\n");
  }
  ASSERT_TRUE(Run(scripts, 2, 3));
  EXPECT_EQ("", f_error);
  EXPECT_EQ("", f_note);
  ASSERT_EQ(10u, f_results.runs.size());
  EXPECT_EQ(2u, f_results.runs.begin()->first) << "the runs before `first` are not run";
  EXPECT_LE(f_results.directories.size(), 3u);
  for (const auto& [index, ran] : f_results.runs) {
    EXPECT_TRUE(ran.output.exited) << index;
    EXPECT_EQ(0, ran.output.status) << index;
    EXPECT_EQ(ran.directory + "/output", ran.output.output) << index;
    // The run sees its own files in its worker's directory, and nothing else.
    EXPECT_EQ("run " + std::to_string(index) + "\n" + ran.directory + "\nmainmapl.ixc\noutput\n",
              ran.written)
        << index;
  }
  for (const std::string& directory : f_results.directories) {
    EXPECT_FALSE(std::filesystem::exists(directory)) << directory;
  }
}

TEST_F(RunPoolTest, TellsHowEachRunEnded) {
  const struct {
    const char* script;
    bool exited;
    int status;
    int signal;
    bool timed_out;
    const char* err;  // the start of its standard error
    const char* failure;
  } kCases[] = {
      {"echo fine\n", true, 0, 0, false, "", ""},
      {"echo 'line 3: bad' >&2; echo more >&2; exit 2\n", true, 2, 0, false, "line 3: bad\nmore\n",
       ""},
      {"echo dying >&2; kill -USR1 $$\n", false, 0, SIGUSR1, false, "dying\n", ""},
      {"echo slow >&2; exec sleep 30\n", false, 0, 0, true, "slow\n", ""},
      {"!no plan to run", false, 0, 0, false, "", "no plan to run"},
      // Standard error that floods is read to its end, and only its start kept.
      {"head -c 100000 /dev/zero | tr '\\000' x >&2; exit 1\n", true, 1, 0, false, "xxxx", ""},
      // A run that leaves a process behind holding its standard error still ends.
      {"(sleep 5 <&- >&- &); echo gone >&2; exit 3\n", true, 3, 0, false, "gone\n", ""},
  };
  std::vector<std::string> scripts;
  for (const auto& test : kCases) scripts.push_back(test.script);
  ASSERT_TRUE(Run(scripts, 0, 3, 2));
  ASSERT_EQ(scripts.size(), f_results.runs.size());
  for (std::size_t index = 0; index < scripts.size(); ++index) {
    const auto& test = kCases[index];
    const RunOutput& output = f_results.runs[index].output;
    EXPECT_EQ(test.exited, output.exited) << test.script;
    EXPECT_EQ(test.status, output.status) << test.script;
    EXPECT_EQ(test.signal, output.signal) << test.script;
    EXPECT_EQ(test.timed_out, output.timed_out) << test.script;
    EXPECT_EQ(0u, output.err.rfind(test.err, 0)) << test.script << ": " << output.err;
    EXPECT_LE(output.err.size(), kKeptErrorBytes) << test.script;
    EXPECT_EQ(test.failure, output.failure) << test.script;
  }
  EXPECT_EQ(kKeptErrorBytes, f_results.runs[5].output.err.size());
  EXPECT_EQ("", f_results.runs[4].output.output) << "a run not prepared is not started";
}

TEST_F(RunPoolTest, SaysWhyItCannotStartOrSetUpTheRuns) {
  f_program = f_directory.File("missing");
  ASSERT_TRUE(Run({"echo fine\n"}, 0, 1));
  EXPECT_EQ("cannot start " + f_program + ": No such file or directory",
            f_results.runs[0].output.failure);
  EXPECT_FALSE(f_results.runs[0].output.exited);

  const char* tmpdir = std::getenv("TMPDIR");
  const std::string kept = tmpdir ? tmpdir : "";
  const std::string nowhere = f_directory.File("nowhere");
  setenv("TMPDIR", nowhere.c_str(), 1);
  const bool ran = Run({"echo fine\n"}, 0, 1);
  if (tmpdir) {
    setenv("TMPDIR", kept.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  EXPECT_FALSE(ran);
  EXPECT_EQ("cannot make a temporary directory in " + nowhere + ": No such file or directory",
            f_error);
}

// A signal caught by CatchInterrupts stops the work: the run under way is killed without
// being handed to its task, no other starts, and the directories are gone. The signal
// stays noted for the whole process, so the work runs in a child of its own.
TEST_F(RunPoolTest, AnInterruptKillsTheRunUnderWayAndStartsNoOther) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string pid_file = f_directory.File("pid");
  const std::vector<std::string> scripts = {
      "echo $$ >" + ShellWord(pid_file) + "; kill -TERM $PPID; exec sleep 30\n", "echo next\n"};
  const auto work = [&] {
    CatchInterrupts();
    const bool finished = Run(scripts, 0, 1);
    const pid_t run = static_cast<pid_t>(std::atoll(ReadFile(pid_file).c_str()));
    std::string problems;
    if (finished) problems += "the work finished; ";
    if (Interruption() != SIGTERM) problems += "Interruption() " + std::to_string(Interruption());
    if (!f_error.empty()) problems += "error: " + f_error + "; ";
    if (!f_results.runs.empty()) problems += "a run was handed to its task; ";
    if (run <= 0 || ::kill(run, 0) == 0 || errno != ESRCH) problems += "the run lives on; ";
    for (const std::string& directory : f_results.directories) {
      if (std::filesystem::exists(directory)) problems += directory + " is left; ";
    }
    std::cerr << (problems.empty() ? "stopped as it should" : problems);
    std::_Exit(problems.empty() ? 0 : 1);
  };
  EXPECT_EXIT(work(), ::testing::ExitedWithCode(0), "stopped as it should");
}

// The runs that fit within the limit of open files, once it is raised to the hard limit.
TEST(JobsTheLimitsAllowTest, CountsTheRunsTheLimitOfOpenFilesLeavesRoomFor) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    rlim_t soft, hard;
    unsigned int jobs;
  } kCases[] = {{40, 64, 6}, {37, 37, 1}, {20, 20, 1}, {1061, 1061, 205}};
  rlimit current;
  ASSERT_EQ(0, ::getrlimit(RLIMIT_NOFILE, &current));
  for (const auto& test : kCases) {
    if (current.rlim_max != RLIM_INFINITY && test.hard > current.rlim_max) continue;
    const auto count = [&] {
      const rlimit limit{test.soft, test.hard};
      if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) std::_Exit(2);
      std::cerr << "jobs " << JobsTheLimitsAllow();
      std::_Exit(0);
    };
    EXPECT_EXIT(count(), ::testing::ExitedWithCode(0), "jobs " + std::to_string(test.jobs) + "$")
        << test.soft << "/" << test.hard;
  }
}

TEST(RunDirectoryTest, WritesAFileOrSaysWhyNot) {
  ScratchDirectory directory;
  const RunDirectory run(directory.Path().string());
  std::string error;
  ASSERT_TRUE(run.Write("scenario.txt", std::string("0 Main\n\0\r\n", 10), &error)) << error;
  EXPECT_EQ(std::string("0 Main\n\0\r\n", 10), directory.Read("scenario.txt"));
  ASSERT_TRUE(run.Write("scenario.txt", "", &error)) << error;
  EXPECT_EQ("", directory.Read("scenario.txt")) << "a file written again is written anew";
  const RunDirectory gone(directory.File("gone"));
  EXPECT_FALSE(gone.Write("scenario.txt", "0 Main\n", &error));
  EXPECT_EQ("cannot write " + directory.File("gone") + "/scenario.txt: No such file or directory",
            error);
}

TEST(FindBesideOrOnPathTest, FindsTheFirstExecutableOnPath) {
  ScratchDirectory directory;
  for (const char* folder : {"a", "b", "c", "c/tool"}) {
    std::filesystem::create_directory(directory.Path() / folder);
  }
  directory.Write("a/tool", "not executable\n");
  directory.Write("b/tool", "#!/bin/sh\n");
  std::filesystem::permissions(directory.Path() / "b/tool", std::filesystem::perms::owner_all);
  const char* path = std::getenv("PATH");
  const std::string kept = path ? path : "";
  const std::string a = directory.File("a");
  const std::string b = directory.File("b");
  const std::string c = directory.File("c");
  const struct {
    std::string path;
    std::string found;
  } kCases[] = {
      {a + ":" + c + ":" + b, b + "/tool"},  // not the file without x, nor the directory
      {"::" + b + ":", b + "/tool"},
      {a + ":" + c, ""},
      {"", ""},
  };
  for (const auto& test : kCases) {
    setenv("PATH", test.path.c_str(), 1);
    EXPECT_EQ(test.found, FindBesideOrOnPath("tool")) << test.path;
  }
  // A directory of PATH given relatively is found from where the program stands.
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(directory.Path());
  setenv("PATH", "b", 1);
  EXPECT_EQ(b + "/tool", FindBesideOrOnPath("tool"));
  std::filesystem::current_path(here);
  setenv("PATH", kept.c_str(), 1);
}

TEST(SignalNameTest, NamesASignalAsTheSystemDoes) {
  EXPECT_EQ("SIGSEGV", SignalName(SIGSEGV));
  EXPECT_EQ("SIGKILL", SignalName(SIGKILL));
  EXPECT_EQ("signal 200", SignalName(200));
}

// Writes run `index`'s text as the plan, which the fake junctra copies to its output,
// and keeps what each run's output reads back.
class EchoTask : public RunTask {
 public:
  EchoTask(const std::vector<std::string>& texts, std::vector<std::string>* read, std::mutex* mutex)
      : f_texts(texts), f_read(read), f_mutex(mutex) {}

  bool Prepare(std::size_t index, const RunDirectory& directory, std::string* failure) override {
    return directory.Write("mainmapl.ixc", f_texts[index], failure);
  }
  void Finish(std::size_t index, RunOutput&& output) override {
    RunOutputBuffer buffer(output);
    std::istream in(&buffer);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::lock_guard<std::mutex> lock(*f_mutex);
    (*f_read)[index] = output.failure.empty() && buffer.Error() == 0 ? text : "failed";
  }

 private:
  const std::vector<std::string>& f_texts;
  std::vector<std::string>* f_read;
  std::mutex* f_mutex;
};

TEST(RunOutputBufferTest, EveryRunReadsItsOwnOutputWhetherLongerOrShorterThanTheLast) {
  ScratchDirectory scratch;
  scratch.Write("junctra", "#!/bin/sh\nexec cat mainmapl.ixc\n");
  std::filesystem::permissions(scratch.File("junctra"), std::filesystem::perms::owner_all);
  // Long, shorter, empty, longer than any before, and again; more than one block of the
  // reader (64 KiB) included.
  std::vector<std::string> texts;
  for (std::size_t length : {5000u, 10u, 0u, 200000u, 3u, 70000u, 1u, 65536u, 65537u, 2u}) {
    std::string text(length, 'x');
    for (std::size_t at = 0; at < length; ++at) text[at] = static_cast<char>('a' + at % 26);
    texts.push_back(text);
  }
  for (unsigned int jobs : {1u, 3u}) {
    PoolOptions options;
    options.junctra = scratch.File("junctra");
    options.jobs = jobs;
    std::vector<std::string> read(texts.size());
    std::mutex mutex;
    std::string error, note;
    ASSERT_TRUE(RunAll(
        options, 0, texts.size(), [&] { return std::make_unique<EchoTask>(texts, &read, &mutex); },
        &error, &note))
        << error;
    for (std::size_t run = 0; run < texts.size(); ++run) {
      EXPECT_EQ(texts[run].size(), read[run].size()) << "run " << run << ", " << jobs << " jobs";
      EXPECT_TRUE(texts[run] == read[run]) << "run " << run << ", " << jobs << " jobs";
    }
  }
}

}  // namespace
}  // namespace junctra::tools
