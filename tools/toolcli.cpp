#include "toolcli.h"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace {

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

int ParseCommandLine(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const VersionRequested&) {
    std::cout << app.get_name() << ' ' << JUNCTRA_VERSION << '\n';
    return FinishOutput(app, 0);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return FinishOutput(app, 0);
  } catch (const CLI::ParseError& error) {
    std::cerr << app.get_name() << ": " << error.what() << " (see " << app.get_name()
              << " --help)\n";
    return kUsageStatus;
  }
  return -1;
}

int FinishOutput(const CLI::App& app, int status) {
  errno = 0;
  if (std::cout.flush()) return status;
  const int reason = errno;
  std::cerr << app.get_name() << ": cannot write standard output"
            << (reason ? std::string(": ") + std::strerror(reason) : std::string()) << '\n';
  return kOutputStatus;
}
