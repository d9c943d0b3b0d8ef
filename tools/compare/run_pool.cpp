#include "tools/compare/run_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "tools/lib/cli/command_line.h"

namespace junctra::tools {

namespace {

// Set by the signal handler and read by every worker: a lock-free atomic, which both a
// handler and other threads may touch.
std::atomic<int> g_interruption{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs a lock-free flag");

extern "C" void NoteInterruption(int signal) { g_interruption = signal; }

const int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// How often a worker waiting on its run looks whether a signal came.
constexpr int kPollMilliseconds = 50;

// Descriptors a worker holds at most at once: its runs' output file, the two ends of the
// standard error pipe while it is made, the process's descriptor, and a file it writes.
constexpr unsigned int kDescriptorsPerWorker = 5;
// Kept for the program itself: its standard streams, the inputs it reads, the chart.
constexpr unsigned int kDescriptorsKept = 32;

const char kOutputName[] = "output";

void CloseIfOpen(int* fd) {
  if (*fd >= 0) ::close(*fd);
  *fd = -1;
}

std::string SystemReason(int error) { return std::strerror(error); }

// A descriptor that becomes readable when the process ends (pidfd_open), or -1 where the
// system has none; the run is then watched by polling.
int ProcessDescriptor(pid_t child) {
#ifdef SYS_pidfd_open
  const long fd = ::syscall(SYS_pidfd_open, child, 0);
  if (fd >= 0) {
    ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
  }
#endif
  (void)child;
  return -1;
}

// The standard error of a run: its first kKeptErrorBytes kept, the rest drained away.
class ErrorReader {
 public:
  ErrorReader(int fd, std::string* kept) : f_fd(fd), f_kept(kept) {}
  ~ErrorReader() { CloseIfOpen(&f_fd); }
  int Fd() const { return f_fd; }
  // Reads what is there; closes the pipe at its end. Never blocks once `drain` is set.
  void Read(bool drain) {
    if (drain) ::fcntl(f_fd, F_SETFL, ::fcntl(f_fd, F_GETFL) | O_NONBLOCK);
    char block[1 << 14];
    while (f_fd >= 0) {
      const ssize_t got = ::read(f_fd, block, sizeof block);
      if (got > 0) {
        const std::size_t room = kKeptErrorBytes - std::min(kKeptErrorBytes, f_kept->size());
        f_kept->append(block, std::min(room, static_cast<std::size_t>(got)));
        if (!drain) return;
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && errno == EAGAIN) return;
      CloseIfOpen(&f_fd);
    }
  }

 private:
  int f_fd;
  std::string* f_kept;
};

// One worker: its temporary directory and its task.
class Worker {
 public:
  Worker(const PoolOptions& options, std::unique_ptr<RunTask> task)
      : f_options(options), f_task(std::move(task)) {}
  ~Worker() {
    CloseIfOpen(&f_output);
    std::error_code ignored;
    if (!f_directory.empty()) std::filesystem::remove_all(f_directory, ignored);
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  bool Open(std::string* error);
  // Runs `index`; false when a signal stopped it.
  bool Run(std::size_t index);

 private:
  void Start(RunOutput* output);
  void Watch(pid_t child, int err, RunOutput* output);

  const PoolOptions& f_options;
  std::unique_ptr<RunTask> f_task;
  std::string f_directory;
  int f_output = -1;  // the runs' standard output, "output" in the directory
};

bool Worker::Open(std::string* error) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/junctra-compare.XXXXXX";
  if (!::mkdtemp(&pattern[0])) {
    *error = "cannot make a temporary directory in " + pattern.substr(0, pattern.rfind('/')) +
             ": " + SystemReason(errno);
    return false;
  }
  f_directory = pattern;
  const std::string output = f_directory + "/" + kOutputName;
  f_output = ::open(output.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (f_output < 0) {
    *error = "cannot make " + output + ": " + SystemReason(errno);
    return false;
  }
  return true;
}

bool Worker::Run(std::size_t index) {
  RunOutput output;
  if (f_task->Prepare(index, RunDirectory(f_directory), &output.failure)) Start(&output);
  if (g_interruption) return false;
  f_task->Finish(index, std::move(output));
  return true;
}

void Worker::Start(RunOutput* output) {
  int err[2] = {-1, -1};
  // Ends that close on exec, so that a run started by one worker never holds the pipe of
  // another and each run's standard error ends when its own process does.
  if (::pipe2(err, O_CLOEXEC) != 0) {
    output->failure = "cannot make a pipe: " + SystemReason(errno);
    return;
  }
  output->output = f_directory + "/" + kOutputName;
  output->output_fd = f_output;
  if (::lseek(f_output, 0, SEEK_SET) != 0) {
    output->failure = "cannot rewind " + output->output + ": " + SystemReason(errno);
    CloseIfOpen(&err[0]);
    CloseIfOpen(&err[1]);
    return;
  }
  // posix_spawn shares the memory of this process until the exec, instead of copying it
  // as fork would, so that many workers can start runs at once. The child's directory and
  // descriptors are set by the file actions; its signals start as they do in a shell.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, f_directory.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, f_output, 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigaddset(&signals, SIGPIPE);
  for (int caught : kCaughtSignals) sigaddset(&signals, caught);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  char* const argv[] = {const_cast<char*>(f_options.junctra.c_str()), nullptr};
  pid_t child = -1;
  const int failed = ::posix_spawn(&child, argv[0], &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  CloseIfOpen(&err[1]);
  if (failed != 0) {
    output->failure = "cannot start " + f_options.junctra + ": " + SystemReason(failed);
    CloseIfOpen(&err[0]);
    return;
  }
  Watch(child, err[0], output);
  const off_t end = ::lseek(f_output, 0, SEEK_CUR);
  if (end < 0) {
    output->failure = "cannot read " + output->output + ": " + SystemReason(errno);
    return;
  }
  output->output_size = static_cast<std::uint64_t>(end);
}

void Worker::Watch(pid_t child, int err, RunOutput* output) {
  ErrorReader errors(err, &output->err);
  int process = ProcessDescriptor(child);
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(f_options.time_limit);
  int status = 0;
  bool ended = false;
  while (!ended) {
    if (g_interruption) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      output->timed_out = true;
      break;
    }
    // Without a process descriptor the end is looked for every millisecond.
    const int wait =
        process >= 0 ? static_cast<int>(std::min<long long>(kPollMilliseconds, left.count())) : 1;
    pollfd fds[2] = {{errors.Fd(), POLLIN, 0}, {process, POLLIN, 0}};
    if (::poll(fds, 2, wait) < 0 && errno != EINTR) {
      output->failure = "cannot watch the run: " + SystemReason(errno);
      break;
    }
    if (fds[0].revents != 0) errors.Read(false);
    if (process < 0 || fds[1].revents != 0) {
      const pid_t waited = ::waitpid(child, &status, WNOHANG);
      ended = waited == child;
    }
  }
  if (!ended) {
    ::kill(child, SIGKILL);
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  CloseIfOpen(&process);
  // What it wrote before it ended; a process it left behind may hold the pipe, so this
  // never waits for the pipe's end.
  errors.Read(true);
  if (!ended) return;
  output->exited = WIFEXITED(status);
  output->status = output->exited ? WEXITSTATUS(status) : 0;
  output->signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// The blocks handed out to the workers and the count of runs finished.
class Schedule {
 public:
  explicit Schedule(const RunOrder& order) : f_order(order), f_left(order.Runs()) {}
  // The runs of the next block to start, or false when none is left or a signal came.
  bool Next(std::vector<std::size_t>* runs) {
    if (g_interruption) return false;
    const std::uint64_t block = f_next.fetch_add(1);
    if (block >= f_order.Blocks()) return false;
    f_order.RunsOf(block, runs);
    return true;
  }
  void Finished() {
    std::lock_guard<std::mutex> lock(f_mutex);
    ++f_done;
  }
  // Waits until every worker has ended, writing the progress line when asked.
  void Watch(const PoolOptions& options, std::size_t workers);
  void WorkerEnded() {
    std::lock_guard<std::mutex> lock(f_mutex);
    ++f_ended;
    f_changed.notify_all();
  }

 private:
  const RunOrder& f_order;
  std::atomic<std::uint64_t> f_next{0};
  std::uint64_t f_left;
  std::mutex f_mutex;
  std::condition_variable f_changed;
  std::uint64_t f_done = 0;
  std::size_t f_ended = 0;
};

// Runs `first` up to `end`, one a block.
class RunSpan : public RunOrder {
 public:
  RunSpan(std::size_t first, std::size_t end) : f_first(first), f_end(end) {}
  std::uint64_t Blocks() const override { return f_end - f_first; }
  std::uint64_t Runs() const override { return f_end - f_first; }
  void RunsOf(std::uint64_t block, std::vector<std::size_t>* runs) const override {
    runs->assign(1, f_first + static_cast<std::size_t>(block));
  }

 private:
  std::size_t f_first;
  std::size_t f_end;
};

void Schedule::Watch(const PoolOptions& options, std::size_t workers) {
  const auto start = std::chrono::steady_clock::now();
  bool shown = false;
  std::unique_lock<std::mutex> lock(f_mutex);
  // Wakes when the last worker ends, else five times a second for the progress line.
  while (!f_changed.wait_for(lock, std::chrono::milliseconds(200),
                             [&] { return f_ended == workers; })) {
    if (!options.progress || std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) {
      continue;
    }
    std::cerr << '\r' << options.program << ": " << f_done << " runs done, " << f_left - f_done
              << " left " << std::flush;
    shown = true;
  }
  if (shown) std::cerr << "\r\x1b[K" << std::flush;
}

bool IsExecutable(const std::string& path) {
  std::error_code failed;
  return !path.empty() && ::access(path.c_str(), X_OK) == 0 &&
         !std::filesystem::is_directory(path, failed);
}

}  // namespace

std::size_t RunOutputBuffer::ReadAt(char* into, std::size_t count) {
  const std::uint64_t left = f_size - f_position;
  if (left == 0 || f_error != 0) return 0;
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, left));
  while (true) {
    const ssize_t got = ::pread(f_fd, into, count, static_cast<off_t>(f_position));
    if (got > 0) {
      f_position += static_cast<std::uint64_t>(got);
      return static_cast<std::size_t>(got);
    }
    if (got < 0 && errno == EINTR) continue;
    // The file ends before the run's output did: it was cut short behind the run's back.
    f_error = got < 0 ? errno : EIO;
    return 0;
  }
}

RunOutputBuffer::int_type RunOutputBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  const std::size_t got = ReadAt(f_block, sizeof f_block);
  if (got == 0) return traits_type::eof();
  setg(f_block, f_block, f_block + got);
  return traits_type::to_int_type(*gptr());
}

std::streamsize RunOutputBuffer::xsgetn(char* into, std::streamsize count) {
  // What the block holds first, then straight into the caller's room.
  std::streamsize done = std::min<std::streamsize>(count, egptr() - gptr());
  std::copy(gptr(), gptr() + done, into);
  gbump(static_cast<int>(done));
  while (done < count) {
    const std::size_t got = ReadAt(into + done, static_cast<std::size_t>(count - done));
    if (got == 0) break;
    done += static_cast<std::streamsize>(got);
  }
  return done;
}

bool RunDirectory::Write(const std::string& name, const std::string& text,
                         std::string* error) const {
  const std::string path = f_path + "/" + name;
  // Written over the file in place and then cut to its length, not emptied first: see
  // "output" above.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = "cannot write " + path + ": " + SystemReason(errno);
    return false;
  }
  const int failed = WriteAll(fd, text.data(), text.size());
  if (failed != 0) {
    *error = "cannot write " + path + ": " + SystemReason(failed);
    ::close(fd);
    return false;
  }
  struct stat status;
  if (::fstat(fd, &status) != 0 || (static_cast<std::uint64_t>(status.st_size) > text.size() &&
                                    ::ftruncate(fd, static_cast<off_t>(text.size())) != 0)) {
    *error = "cannot write " + path + ": " + SystemReason(errno);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0 && errno != EINTR) {
    *error = "cannot write " + path + ": " + SystemReason(errno);
    return false;
  }
  return true;
}

void CatchInterrupts() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = NoteInterruption;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read of a pipe or an open of a FIFO that waits returns at the signal.
  for (int signal : kCaughtSignals) ::sigaction(signal, &action, nullptr);
}

int Interruption() { return g_interruption.load(); }

unsigned int JobsTheLimitsAllow() {
  rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  const rlim_t open = limit.rlim_cur;
  if (open == RLIM_INFINITY || open > kDescriptorsKept + 1024ull * 1024 * kDescriptorsPerWorker) {
    return 1024 * 1024;
  }
  if (open <= kDescriptorsKept + kDescriptorsPerWorker) return 1;
  return static_cast<unsigned int>((open - kDescriptorsKept) / kDescriptorsPerWorker);
}

bool RunAll(const PoolOptions& options, const RunOrder& order, const TaskMaker& make,
            std::string* error, std::string* note) {
  error->clear();
  note->clear();
  const std::size_t count = static_cast<std::size_t>(
      std::max<std::uint64_t>(1, std::min<std::uint64_t>(options.jobs, order.Blocks())));
  std::vector<std::unique_ptr<Worker>> workers;
  for (std::size_t i = 0; i < count; ++i) {
    workers.push_back(std::make_unique<Worker>(options, make()));
    if (!workers.back()->Open(error)) return false;
  }
  Schedule schedule(order);
  std::vector<std::thread> threads;
  for (auto& worker : workers) {
    try {
      threads.emplace_back([&schedule, &worker] {
        std::vector<std::size_t> runs;
        bool going = true;
        while (going && schedule.Next(&runs)) {
          for (std::size_t index : runs) {
            going = worker->Run(index);
            if (!going) break;
            schedule.Finished();
          }
        }
        schedule.WorkerEnded();
      });
    } catch (const std::system_error& failure) {
      // The system lets no more threads start: the work goes on with those that did.
      *note = "only " + std::to_string(threads.size()) + " of " + std::to_string(count) +
              " workers could be started (" + failure.code().message() + ")";
      break;
    }
  }
  if (threads.empty()) {
    *error = *note;
    note->clear();
    return false;
  }
  schedule.Watch(options, threads.size());
  for (std::thread& thread : threads) thread.join();
  return g_interruption == 0;
}

bool RunAll(const PoolOptions& options, std::size_t first, std::size_t end, const TaskMaker& make,
            std::string* error, std::string* note) {
  return RunAll(options, RunSpan(first, end), make, error, note);
}

std::string FindBesideOrOnPath(const std::string& name) {
  std::error_code failed;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (!failed) {
    const std::string beside = (self.parent_path() / name).string();
    if (IsExecutable(beside)) return beside;
  }
  const char* path = std::getenv("PATH");
  const std::string directories = path ? path : "";
  for (std::size_t begin = 0; begin <= directories.size();) {
    std::size_t end = directories.find(':', begin);
    if (end == std::string::npos) end = directories.size();
    if (end > begin) {
      const std::string candidate = directories.substr(begin, end - begin) + "/" + name;
      // Absolute, since each run starts in a directory of its own.
      if (IsExecutable(candidate)) {
        const std::filesystem::path absolute = std::filesystem::absolute(candidate, failed);
        if (!failed) return absolute.string();
      }
    }
    begin = end + 1;
  }
  return "";
}

std::string SignalName(int signal) {
  const char* name = ::sigabbrev_np(signal);
  return name ? std::string("SIG") + name : "signal " + std::to_string(signal);
}

}  // namespace junctra::tools
