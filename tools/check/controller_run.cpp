#include "tools/check/controller_run.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <streambuf>

#include "code/dispdevc.h"
#include "code/emsg.h"
#include "code/events_c.h"
#include "code/globals.h"
#include "code/intrsect.h"
#include "code/ixconfig.h"

namespace junctra::tools {

namespace {

// Draws nothing; remembers the phase drawn last, which names the cycle a run ends in.
class SilentDisplayDevice : public DisplayDevice {
 public:
  const String& LastPhase() const { return f_last_phase; }

  void DisplayTime(long long) override {}
  void DisplayString(const String&) override {}
  void DisplayPhase(const String& name) override { f_last_phase = name; }
  void DisplaySignalSetting(int, SignalSetting::eFaceState) override {}
  void DisplayTrafficStream(const String&, const SignalSetting&) override {}
  void DisplayIgnoredRequest() override {}
  void DisplayIntersection(const Intersection*) override {}

 private:
  String f_last_phase;
};

class DiscardBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// A file of the child's that holds `bytes`, named by a path the controller can open:
// "/dev/fd/N" of an anonymous temporary file. Empty, with the reason in `failure`, when
// it cannot be made.
std::string TemporaryCopy(const std::string& bytes, std::string* failure) {
  std::FILE* file = std::tmpfile();
  if (!file) {
    *failure = std::string("a temporary file: ") + std::strerror(errno);
    return "";
  }
  if ((!bytes.empty() && std::fwrite(bytes.data(), bytes.size(), 1, file) != 1) ||
      std::fflush(file) != 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    *failure = std::string("a temporary file: ") + std::strerror(errno);
    return "";
  }
  // Left open: the controller opens the path, and the file goes with the process.
  return "/dev/fd/" + std::to_string(fileno(file));
}

// Writes all of `text` to `out`; false when it could not.
bool WriteAll(int out, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t count = write(out, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    written += static_cast<std::size_t>(count);
  }
  return true;
}

// The child's side: runs the controller and writes "ran STUCK TIME PENDING PHASE" to `out`,
// or "failed REASON" when the run could not be started. The controller draws every line
// through the display device, which draws nothing here, and writes its message to
// std::cerr, which is kept to tell which message ended the run.
[[noreturn]] void RunAndReport(const std::string& configuration, const std::string& scenario,
                               int out) {
  std::string failure;
  const std::string configuration_path = TemporaryCopy(configuration, &failure);
  const std::string scenario_path =
      configuration_path.empty() ? std::string() : TemporaryCopy(scenario, &failure);
  if (scenario_path.empty()) _exit(WriteAll(out, "failed " + failure) ? 0 : 1);
  DiscardBuffer discard;
  std::ostringstream errors;
  std::cout.rdbuf(&discard);
  std::cerr.rdbuf(errors.rdbuf());
  SilentDisplayDevice* device = new SilentDisplayDevice;
  theDisplay.SetDevice(device);
  EventManager::SetScenarioFile(scenario_path.c_str());
  bool stuck = false;
  try {
    IntersectionConfiguration loader(String(configuration_path.c_str()));
    Intersection intersection(loader);
    intersection.Activate();
  } catch (const Exception&) {
    stuck = errors.str() == std::string(EMSG_CLOCK_NEVER_ADVANCES.GetText().data()) + "\n";
  }
  const EventManagerCLI* events = static_cast<EventManagerCLI*>(EventManager::GetRealManager());
  std::ostringstream report;
  report << "ran " << stuck << ' ' << theTimer.GetCurrentTime() << ' ' << events->GetPendingCount()
         << ' ' << device->LastPhase().data();
  // No destructor runs: the process ends with the run, and the parent reads the pipe.
  _exit(WriteAll(out, report.str()) ? 0 : 1);
}

std::string ReadAll(int in) {
  std::string text;
  char block[256];
  for (;;) {
    const ssize_t got = read(in, block, sizeof block);
    if (got > 0) {
      text.append(block, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      return text;
    }
  }
}

// The verdict from the child's report and its wait status.
RunVerdict ReadVerdict(const std::string& text, int status) {
  RunVerdict verdict;
  if (WIFSIGNALED(status)) {
    verdict.failure = "the run ended by signal " + std::to_string(WTERMSIG(status));
    return verdict;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    verdict.failure = "the run could not report its end";
    return verdict;
  }
  std::istringstream report(text);
  std::string kind;
  report >> kind;
  if (kind == "failed") {
    report.get();
    std::getline(report, verdict.failure, '\0');
    return verdict;
  }
  int stuck = 0;
  if (kind != "ran" || !(report >> stuck >> verdict.time >> verdict.pending)) {
    verdict.failure = "the run's report could not be read";
    return verdict;
  }
  report.get();
  std::getline(report, verdict.phase, '\0');
  verdict.stuck = stuck != 0;
  verdict.ran = true;
  return verdict;
}

}  // namespace

RunVerdict RunController(const std::string& configuration, const std::string& scenario,
                         ForkFunction fork_process) {
  RunVerdict verdict;
  int channel[2];
  if (pipe(channel) != 0) {
    verdict.failure = std::string("pipe: ") + std::strerror(errno);
    return verdict;
  }
  // Whatever the caller has buffered must not go out twice, once from the child.
  std::cout.flush();
  std::fflush(nullptr);
  const pid_t child = fork_process();
  if (child == 0) {
#ifdef __linux__
    // A run that outlasts its caller, one killed for taking too long, say, ends with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    close(channel[0]);
    RunAndReport(configuration, scenario, channel[1]);
  }
  const int fork_error = errno;
  close(channel[1]);
  if (child < 0) {
    close(channel[0]);
    verdict.failure = std::string("fork: ") + std::strerror(fork_error);
    return verdict;
  }
  const std::string text = ReadAll(channel[0]);
  close(channel[0]);
  int status = 0;
  pid_t waited;
  while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  if (waited != child) {
    verdict.failure = std::string("waitpid: ") + std::strerror(errno);
    return verdict;
  }
  return ReadVerdict(text, status);
}

}  // namespace junctra::tools
