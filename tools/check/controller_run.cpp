#include "tools/check/controller_run.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

// The child's side: runs the controller and writes "STUCK TIME PENDING PHASE" to `out`.
// The controller draws every line through the display device, which draws nothing here,
// and writes its message to std::cerr, which is kept to tell which message ended the run.
void RunAndReport(const std::string& configuration, const std::string& scenario, int out) {
  DiscardBuffer discard;
  std::ostringstream errors;
  std::cout.rdbuf(&discard);
  std::cerr.rdbuf(errors.rdbuf());
  SilentDisplayDevice* device = new SilentDisplayDevice;
  theDisplay.SetDevice(device);
  EventManager::SetScenarioFile(scenario.c_str());
  bool stuck = false;
  try {
    IntersectionConfiguration loader(String(configuration.c_str()));
    Intersection intersection(loader);
    intersection.Activate();
  } catch (const Exception&) {
    stuck = errors.str() == std::string(EMSG_CLOCK_NEVER_ADVANCES.GetText().data()) + "\n";
  }
  const EventManagerCLI* events = static_cast<EventManagerCLI*>(EventManager::GetRealManager());
  std::ostringstream report;
  report << stuck << ' ' << theTimer.GetCurrentTime() << ' ' << events->GetPendingCount() << ' '
         << device->LastPhase().data();
  const std::string text = report.str();
  const bool written = write(out, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // No destructor runs: the process ends with the run, and the parent reads the pipe.
  _exit(written ? 0 : 1);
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

}  // namespace

RunVerdict RunController(const std::string& configuration, const std::string& scenario) {
  RunVerdict verdict;
  int channel[2];
  if (pipe(channel) != 0) return verdict;
  // Whatever the caller has buffered must not go out twice, once from the child.
  std::cout.flush();
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
#ifdef __linux__
    // A run that outlasts its caller, one killed for taking too long, say, ends with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    close(channel[0]);
    RunAndReport(configuration, scenario, channel[1]);
  }
  close(channel[1]);
  const std::string text = child > 0 ? ReadAll(channel[0]) : std::string();
  close(channel[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return verdict;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return verdict;
  std::istringstream report(text);
  int stuck = 0;
  if (!(report >> stuck >> verdict.time >> verdict.pending)) return verdict;
  report.get();
  std::getline(report, verdict.phase, '\0');
  verdict.stuck = stuck != 0;
  verdict.ran = true;
  return verdict;
}

}  // namespace junctra::tools
