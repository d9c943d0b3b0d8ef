#ifndef JUNCTRA_TOOLS_COMPARE_RUN_POOL_H
#define JUNCTRA_TOOLS_COMPARE_RUN_POOL_H

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace junctra::tools {

// Runs junctra many times in parallel, each run in the temporary directory of the worker
// that runs it.
//
// Each worker owns one directory (under TMPDIR, else /tmp) and one task (RunTask), which
// writes the run's files there; junctra then starts in it, straight from an argument
// vector and never through a shell, with no standard input, its standard output going to
// the file "output" beside its inputs (a regular file, which junctra writes in blocks)
// and its standard error through a pipe, of which the first kKeptErrorBytes are kept.
// A run that outlasts the time limit, and every run under way when a signal caught by
// CatchInterrupts comes, is killed. Nothing is written anywhere else, and the directories
// are gone when RunAll returns.

// The bytes of a run's standard error that are kept: its first lines, which say why it
// failed. The rest is read and dropped, so that a run that floods it costs no memory.
constexpr std::size_t kKeptErrorBytes = 4096;

// What a run gave.
struct RunOutput {
  std::string failure;  // why junctra could not be run; empty when it ran
  bool exited = false;  // it ended by exit, with `status`
  int status = 0;
  int signal = 0;          // the signal that ended it, when it did not exit
  bool timed_out = false;  // it outlasted the time limit and was killed
  std::string err;         // the start of its standard error
  std::string output;      // the path of the file holding its standard output
};

// A worker's directory, into which a task writes a run's files.
class RunDirectory {
 public:
  explicit RunDirectory(const std::string& path) : f_path(path) {}
  const std::string& Path() const { return f_path; }
  // Writes `text` as the file `name` in the directory. False with *error, which gives the
  // system's reason, when it cannot.
  bool Write(const std::string& name, const std::string& text, std::string* error) const;

 private:
  std::string f_path;
};

// The work of one worker: readies each run it is given and takes what the run gave. A
// task is used by one thread only, one run after another.
class RunTask {
 public:
  virtual ~RunTask() = default;
  // Writes the files of run `index` into `directory` ("mainmapl.ixc", "scenario.txt").
  // False with *failure when it cannot; the run is then not started.
  virtual bool Prepare(std::size_t index, const RunDirectory& directory, std::string* failure) = 0;
  // Takes what run `index` gave (output.failure holds Prepare's failure). Not called for
  // a run that a signal caught by CatchInterrupts stopped.
  virtual void Finish(std::size_t index, RunOutput&& output) = 0;
};

// Makes the task of one worker; called in the thread that calls RunAll.
using TaskMaker = std::function<std::unique_ptr<RunTask>()>;

struct PoolOptions {
  std::string junctra;    // the program to run
  unsigned int jobs = 1;  // runs at the same time, at least 1
  // A run still going this many seconds after it started is killed.
  long long time_limit = 3600;
  // When set, a line on standard error shows the runs done and left, from one second on.
  bool progress = false;
  std::string program;  // the name the progress line starts with
};

// Makes SIGINT, SIGTERM, SIGHUP and SIGQUIT stop the work instead of the process: every
// loop of the program asks Interruption() and stops, and the calls that wait (reading a
// pipe, opening a FIFO) return. Call once, before anything that can take long.
void CatchInterrupts();

// The signal that interrupted the work, 0 while none has.
int Interruption();

// The most runs that can go on at once within the limit of open files, which is first
// raised as far as the system lets this process raise it.
unsigned int JobsTheLimitsAllow();

// Runs `first` up to `end` (each index once) on `options.jobs` workers, the lowest index
// first. Returns true when all ran; false when no worker could be set up (*error says
// why) or when a signal caught by CatchInterrupts came (Interruption tells which; *error
// is then empty): the runs under way are killed and no more start. When fewer workers
// than asked for can be started, the work goes on with those and *note says so.
bool RunAll(const PoolOptions& options, std::size_t first, std::size_t end, const TaskMaker& make,
            std::string* error, std::string* note);

// Where `name` is found: beside the running program when it is there, else the first
// executable of that name in a directory of PATH; empty when neither.
std::string FindBesideOrOnPath(const std::string& name);

// The name of signal `signal` ("SIGSEGV"), or "signal N" for one without a name.
std::string SignalName(int signal);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_COMPARE_RUN_POOL_H
