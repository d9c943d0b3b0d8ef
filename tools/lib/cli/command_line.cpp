#include "tools/lib/cli/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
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
// table of periods) would report its loss without saying why. At a terminal it shows
// control bytes as escapes (AppendShownAtTerminal), so that a name from an input file
// cannot move the cursor, retitle the window or hide the text around it.
class OutputBuffer : public std::streambuf {
 public:
  OutputBuffer() { setp(f_block, f_block + sizeof f_block); }
  // The errno of the first failed write, 0 while none failed.
  int Error() const { return f_error; }
  void ShowControlsAsEscapes(bool escape) { f_escape = escape; }

 protected:
  int_type overflow(int_type c) override {
    if (!Drain(false)) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override { return Drain(true) ? 0 : -1; }

 private:
  // Writes what the block holds, over short writes and interruptions. Escaping, it keeps
  // back the last byte when the next one decides how it is shown, unless `final`.
  bool Drain(bool final) {
    const char* next = pbase();
    const char* end = pptr();
    std::size_t kept = 0;
    if (f_escape) {
      f_shown.clear();
      const std::size_t taken = AppendShownAtTerminal(pbase(), pptr(), final, &f_shown);
      kept = static_cast<std::size_t>(pptr() - pbase()) - taken;
      next = f_shown.data();
      end = next + f_shown.size();
    }
    if (f_error == 0) f_error = WriteAll(STDOUT_FILENO, next, static_cast<std::size_t>(end - next));
    if (kept > 0) std::memmove(f_block, pptr() - kept, kept);
    setp(f_block, f_block + sizeof f_block);
    pbump(static_cast<int>(kept));
    return f_error == 0;
  }

  char f_block[1 << 16];
  int f_error = 0;
  bool f_escape = false;
  std::string f_shown;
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

void AddSpreadsheetSafeFlag(CLI::App& app, void (*set_guard)(bool)) {
  app.add_flag_callback(
      "--spreadsheet-safe", [set_guard] { set_guard(true); },
      "In CSV, put ' before a field a spreadsheet would take for a formula (=, @, or + or - "
      "before anything but a number)");
}

bool ParseCommandLine(CLI::App& app, int argc, char** argv, int* status) {
  SetProgramName(app.get_name());
  TheOutputBuffer().ShowControlsAsEscapes(::isatty(STDOUT_FILENO) != 0);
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

std::size_t AppendShownAtTerminal(const char* begin, const char* end, bool final,
                                  std::string* shown) {
  for (const char* at = begin; at < end; ++at) {
    const unsigned char byte = static_cast<unsigned char>(*at);
    const bool decided_by_next = byte == '\r' || byte == 0xc2;
    if (decided_by_next && at + 1 == end && !final) return static_cast<std::size_t>(at - begin);
    const unsigned char next = at + 1 < end ? static_cast<unsigned char>(at[1]) : 0;
    if (byte == '\n' || (byte == '\r' && next == '\n') ||
        (byte >= 0x20 && byte != 0x7f && !(byte == 0xc2 && next >= 0x80 && next <= 0x9f))) {
      *shown += static_cast<char>(byte);
      continue;
    }
    char escape[16];
    if (byte == '\t') {
      std::snprintf(escape, sizeof escape, "\\t");
    } else if (byte == '\r') {
      std::snprintf(escape, sizeof escape, "\\r");
    } else if (byte == 0xc2) {
      std::snprintf(escape, sizeof escape, "\\xc2\\x%02x", next);
      ++at;
    } else {
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
    }
    *shown += escape;
  }
  return static_cast<std::size_t>(end - begin);
}

int WriteAll(int fd, const char* data, std::size_t size) {
  const char* end = data + size;
  while (data < end) {
    const ssize_t written = ::write(fd, data, static_cast<std::size_t>(end - data));
    if (written > 0) {
      data += written;
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      return written < 0 ? errno : EIO;
    }
  }
  return 0;
}

std::string Reason(int reason) {
  return reason ? std::string(": ") + std::strerror(reason) : std::string();
}

}  // namespace junctra::tools
