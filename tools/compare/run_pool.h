#ifndef JUNCTRA_TOOLS_COMPARE_RUN_POOL_H
#define JUNCTRA_TOOLS_COMPARE_RUN_POOL_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

namespace junctra::tools {

// Runs junctra many times in parallel, each run in the temporary directory of the worker
// that runs it.
//
// Each worker owns one directory (under TMPDIR, else /tmp) and one task (RunTask), which
// writes the run's files there; junctra then starts in it, straight from an argument
// vector and never through a shell, with no standard input, its standard output going to
// the file "output" beside its inputs (a regular file, which junctra writes in blocks)
// and its standard error through a pipe, of which the first kKeptErrorBytes are kept.
// The worker opens "output" once and hands each run that one descriptor, rewound: the
// run's bytes are those from the start of the file up to where the run left the offset
// they share. The file is never truncated, so that a run's output is written over the
// last one's in place rather than given new blocks, which on a journalling file system
// also makes every close flush the file to the disk.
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
  // The file's descriptor, which the worker owns and keeps open while Finish runs, and
  // the length of the run's output at its start; bytes past it are earlier runs'.
  int output_fd = -1;
  std::uint64_t output_size = 0;
};

// Reads a run's standard output: the first `output.output_size` bytes of its file, by
// position, a block at a time. The output and its descriptor must outlive the buffer.
class RunOutputBuffer : public std::streambuf {
 public:
  explicit RunOutputBuffer(const RunOutput& output)
      : f_fd(output.output_fd), f_size(output.output_size) {}
  // The system's error when a read failed, else 0.
  int Error() const { return f_error; }

 protected:
  int_type underflow() override;
  std::streamsize xsgetn(char* into, std::streamsize count) override;

 private:
  // Reads up to `count` bytes at the current position; 0 at the end or on an error.
  std::size_t ReadAt(char* into, std::size_t count);

  int f_fd;
  std::uint64_t f_size;
  std::uint64_t f_position = 0;
  int f_error = 0;
  char f_block[1 << 16];
};

// A worker's directory, into which a task writes a run's files.
class RunDirectory {
 public:
  explicit RunDirectory(const std::string& path) : f_path(path) {}
  const std::string& Path() const { return f_path; }
  // Writes `text` as the file `name` in the directory, over what the file held. False
  // with *error, which gives the system's reason, when it cannot; the file's content is
  // then undefined.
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

// The order in which runs are handed out: in blocks, each taken whole by one worker,
// which runs its runs in turn. Blocks are taken in their order, each once, by whichever
// worker is free. Called from every worker's thread at once.
class RunOrder {
 public:
  virtual ~RunOrder() = default;
  virtual std::uint64_t Blocks() const = 0;
  // The runs of every block together, each counted once.
  virtual std::uint64_t Runs() const = 0;
  // Sets *runs to the indices of block `block` (below Blocks()), in the order they run;
  // a block may have none.
  virtual void RunsOf(std::uint64_t block, std::vector<std::size_t>* runs) const = 0;
};

// Runs the runs of `order` on `options.jobs` workers (no more than there are blocks).
// Returns true when all ran; false when no worker could be set up (*error says why) or
// when a signal caught by CatchInterrupts came (Interruption tells which; *error is then
// empty): the runs under way are killed and no more start. When fewer workers than asked
// for can be started, the work goes on with those and *note says so.
bool RunAll(const PoolOptions& options, const RunOrder& order, const TaskMaker& make,
            std::string* error, std::string* note);

// The same for `first` up to `end`, each a block of its own, the lowest index first.
bool RunAll(const PoolOptions& options, std::size_t first, std::size_t end, const TaskMaker& make,
            std::string* error, std::string* note);

// Where `name` is found: beside the running program when it is there, else the first
// executable of that name in a directory of PATH; empty when neither.
std::string FindBesideOrOnPath(const std::string& name);

// The name of signal `signal` ("SIGSEGV"), or "signal N" for one without a name.
std::string SignalName(int signal);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_COMPARE_RUN_POOL_H
