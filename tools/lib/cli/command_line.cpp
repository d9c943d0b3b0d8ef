#include "tools/lib/cli/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

namespace junctra::tools {

namespace {

// Standard output of a tool: a block buffer written with `write`, which keeps the system's
// reason for the first write that fails. Through stdio the reason of a write that fails
// before the end is gone by the time the tool asks; a tool that writes much (a scenario, a
// table of periods) would report its loss without saying why.
class OutputBuffer : public std::streambuf {
 public:
  OutputBuffer() { setp(f_block, f_block + sizeof f_block); }
  // The errno of the first failed write, 0 while none failed.
  int Error() const { return f_error; }

 protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  // Writes what the block holds, over short writes and interruptions.
  bool Drain() {
    const char* next = pbase();
    while (f_error == 0 && next < pptr()) {
      const ssize_t written = ::write(STDOUT_FILENO, next, static_cast<std::size_t>(pptr() - next));
      if (written > 0) {
        next += written;
      } else if (written < 0 && errno == EINTR) {
        continue;
      } else {
        f_error = written < 0 ? errno : EIO;
      }
    }
    setp(f_block, f_block + sizeof f_block);
    return f_error == 0;
  }

  char f_block[1 << 16];
  int f_error = 0;
};

// Never destroyed: std::cout is flushed at the very end of the program, after every
// object with static storage that could hold the buffer is gone.
OutputBuffer& TheOutputBuffer() {
  static OutputBuffer* buffer = new OutputBuffer;
  return *buffer;
}

// Thrown by the --version flag's callback, so that CLI11 stops parsing there and the
// program prints its version whatever else is on the line, as it does for --help.
struct VersionRequested : CLI::Success {
  VersionRequested() : CLI::Success("version", 0) {}
};

}  // namespace

void AddVersionFlag(CLI::App& app) {
  app.add_flag_callback(
      "--version", [] { throw VersionRequested(); }, "Print the version and exit");
}

bool ParseCommandLine(CLI::App& app, int argc, char** argv, int* status) {
  SetProgramName(app.get_name());
  std::cout.rdbuf(&TheOutputBuffer());
  try {
    app.parse(argc, argv);
    return true;
  } catch (const VersionRequested&) {
    std::cout << app.get_name() << ' ' << JUNCTRA_VERSION << '\n';
    *status = FinishOutput(kSuccess);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    *status = FinishOutput(kSuccess);
  } catch (const CLI::RequiredError& error) {
    // CLI11 asks for what is missing before it looks at what is left over, but an
    // argument the program does not know is the likelier mistake: it is named first.
    const std::vector<std::string> unknown = app.remaining();
    *status = UsageFailure(unknown.empty() ? error.what() : CLI::ExtrasError(unknown).what());
  } catch (const CLI::ParseError& error) {
    *status = UsageFailure(error.what());
  }
  return false;
}

int FinishOutput(int status) {
  if (std::cout.flush()) return status;
  const int reason = std::cout.rdbuf() == &TheOutputBuffer() ? TheOutputBuffer().Error() : 0;
  return Fail(kOutputLost, "cannot write standard output" + Reason(reason));
}

std::string Reason(int reason) {
  return reason ? std::string(": ") + std::strerror(reason) : std::string();
}

}  // namespace junctra::tools
