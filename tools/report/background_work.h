#ifndef JUNCTRA_TOOLS_REPORT_BACKGROUND_WORK_H
#define JUNCTRA_TOOLS_REPORT_BACKGROUND_WORK_H

#include <exception>
#include <system_error>
#include <thread>
#include <utility>

namespace junctra::tools {

// Work done in a thread of its own while the report goes on with what does not need it:
// reading the scenario while junctra's output is read, drawing the timing diagram while
// the figures are worked out. The work must report nothing itself. Nothing it throws
// leaves its thread: Wait throws it again, so that the report fails where it would have
// failed doing the work itself, and the same way (a bad_alloc ends it as one always has).
//
// The work must end by itself: a report that returns early, without Wait, still waits for
// it on the way out. It is never copied or moved, since its thread refers to it.
class BackgroundWork {
 public:
  BackgroundWork() = default;
  ~BackgroundWork() {
    if (f_thread.joinable()) f_thread.join();
  }
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  // Starts `work`, a callable taking nothing, at most once. False, with nothing started,
  // when the system gives no thread: the caller then does the work itself, in its turn,
  // as a report without threads does.
  template <class Work>
  bool Start(Work work) {
    try {
      f_thread = std::thread([this, work]() mutable {
        try {
          work();
        } catch (...) {
          f_thrown = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }
  // Whether Start has been called and Wait has not.
  bool Started() const { return f_thread.joinable(); }
  // Waits for the work to end, and throws what it threw. Only after Start.
  void Wait() {
    f_thread.join();
    if (f_thrown) std::rethrow_exception(std::exchange(f_thrown, nullptr));
  }

 private:
  std::exception_ptr f_thrown;
  std::thread f_thread;
};

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_REPORT_BACKGROUND_WORK_H
