#include "tools/compare/run_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>

namespace junctra::tools {

namespace {

// Set by the signal handler and read by every worker: a lock-free atomic, which both a
// handler and other threads may touch.
std::atomic<int> g_interruption{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs a lock-free flag");

extern "C" void NoteInterruption(int signal) { g_interruption = signal; }

// How often a worker waiting on its run looks whether a signal came.
constexpr int kPollMilliseconds = 50;

// A pipe whose ends close on exec, so that a run started by one worker never holds the
// pipe of another and each run's output ends when its own process does.
bool MakePipe(int ends[2]) { return ::pipe2(ends, O_CLOEXEC) == 0; }

void CloseIfOpen(int* fd) {
  if (*fd >= 0) ::close(*fd);
  *fd = -1;
}

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  return static_cast<bool>(out);
}

// One worker: its temporary directory, and the texts last copied into it, so that a
// scenario or plan shared by consecutive runs is written once.
class Worker {
 public:
  explicit Worker(const std::string& junctra) : f_junctra(junctra) {}
  ~Worker() {
    std::error_code ignored;
    if (!f_directory.empty()) std::filesystem::remove_all(f_directory, ignored);
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  bool Open(std::string* error);
  RunOutput Run(const RunInput& input);

 private:
  bool Copy(const std::string* text, const char* name, const std::string** copied);
  RunOutput Start();
  void Collect(pid_t child, int out, int err, RunOutput* output);

  std::string f_junctra;
  std::string f_directory;
  const std::string* f_plan = nullptr;
  const std::string* f_scenario = nullptr;
};

bool Worker::Open(std::string* error) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/junctra-compare.XXXXXX";
  if (!::mkdtemp(&pattern[0])) {
    *error = "cannot make a temporary directory in " + pattern.substr(0, pattern.rfind('/')) +
             ": " + std::strerror(errno);
    return false;
  }
  f_directory = pattern;
  return true;
}

bool Worker::Copy(const std::string* text, const char* name, const std::string** copied) {
  if (*copied == text) return true;
  *copied = nullptr;
  if (!WriteFile(std::filesystem::path(f_directory) / name, *text)) return false;
  *copied = text;
  return true;
}

RunOutput Worker::Run(const RunInput& input) {
  if (!Copy(input.plan, "mainmapl.ixc", &f_plan) ||
      !Copy(input.scenario, "scenario.txt", &f_scenario)) {
    RunOutput output;
    output.failure = "cannot write the run's files in " + f_directory;
    return output;
  }
  return Start();
}

RunOutput Worker::Start() {
  RunOutput output;
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  if (!MakePipe(out) || !MakePipe(err)) {
    output.failure = std::string("cannot make a pipe: ") + std::strerror(errno);
    for (int fd : {out[0], out[1], err[0], err[1]}) CloseIfOpen(&fd);
    return output;
  }
  // posix_spawn shares the memory of this process until the exec, instead of copying it
  // as fork would, so that many workers can start runs at once; the child's directory and
  // descriptors are set by the file actions, after which the pipes' ends close on exec.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, f_directory.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  char* const argv[] = {const_cast<char*>(f_junctra.c_str()), nullptr};
  pid_t child = -1;
  const int failed = ::posix_spawn(&child, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  CloseIfOpen(&out[1]);
  CloseIfOpen(&err[1]);
  if (failed != 0) {
    output.failure = "cannot start " + f_junctra + ": " + std::strerror(failed);
    CloseIfOpen(&out[0]);
    CloseIfOpen(&err[0]);
    return output;
  }
  Collect(child, out[0], err[0], &output);
  return output;
}

void Worker::Collect(pid_t child, int out, int err, RunOutput* output) {
  pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
  std::string* texts[2] = {&output->out, &output->err};
  char block[1 << 16];
  int open = 2;
  while (open > 0 && !g_interruption) {
    if (::poll(fds, 2, kPollMilliseconds) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = ::read(fds[i].fd, block, sizeof block);
      if (got > 0) {
        texts[i]->append(block, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  if (open > 0) ::kill(child, SIGKILL);
  for (pollfd& fd : fds) CloseIfOpen(&fd.fd);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  output->status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The runs handed out to the workers and the count of those finished.
class Schedule {
 public:
  explicit Schedule(std::size_t total) : f_total(total) {}
  // The next run to start, or false when none is left or a signal came.
  bool Next(std::size_t* index) {
    if (g_interruption) return false;
    *index = f_next.fetch_add(1);
    return *index < f_total;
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
  std::size_t f_total;
  std::atomic<std::size_t> f_next{0};
  std::mutex f_mutex;
  std::condition_variable f_changed;
  std::size_t f_done = 0;
  std::size_t f_ended = 0;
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
    std::cerr << '\r' << options.program << ": " << f_done << " runs done, " << f_total - f_done
              << " left " << std::flush;
    shown = true;
  }
  if (shown) std::cerr << "\r\x1b[K" << std::flush;
}

bool IsExecutable(const std::string& path) {
  return !path.empty() && ::access(path.c_str(), X_OK) == 0 && !std::filesystem::is_directory(path);
}

}  // namespace

void CatchInterrupts() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = NoteInterruption;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

int Interruption() { return g_interruption.load(); }

bool RunAll(const PoolOptions& options, const std::vector<RunInput>& inputs,
            const RunFinish& finish, std::string* error) {
  const std::size_t count =
      std::max<std::size_t>(1, std::min<std::size_t>(options.jobs, inputs.size()));
  std::vector<std::unique_ptr<Worker>> workers;
  for (std::size_t i = 0; i < count; ++i) {
    workers.push_back(std::make_unique<Worker>(options.junctra));
    if (!workers.back()->Open(error)) return false;
  }
  Schedule schedule(inputs.size());
  std::vector<std::thread> threads;
  for (auto& worker : workers) {
    threads.emplace_back([&schedule, &inputs, &finish, &worker] {
      std::size_t index = 0;
      while (schedule.Next(&index)) {
        RunOutput output = worker->Run(inputs[index]);
        if (g_interruption) break;
        finish(index, std::move(output));
        schedule.Finished();
      }
      schedule.WorkerEnded();
    });
  }
  schedule.Watch(options, threads.size());
  for (std::thread& thread : threads) thread.join();
  return g_interruption == 0;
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
      if (IsExecutable(candidate)) return std::filesystem::absolute(candidate).string();
    }
    begin = end + 1;
  }
  return "";
}

}  // namespace junctra::tools
