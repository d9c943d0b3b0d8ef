// junctra: simulates the signal controller of one road intersection. It reads the
// intersection from "mainmapl.ixc" and the detector events from "scenario.txt" in the
// working directory, and prints every phase change and detector event on a simulated
// clock. Exit status 0 after a completed run, 3 after an error in the input or when the
// run's lines could not be written, 64 for a usage error.
//
// Its command line is read by hand, before the run: junctra links nothing but the
// standard library. It takes `--help`, `--version` and `-C DIR` (also `-CDIR`), which runs
// in DIR as if junctra had been started there; a second -C is taken from the first, as
// make and git take theirs. An unknown argument is an error wherever it stands; --help
// then goes before --version, and both before -C.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "dispdevc.h"
#include "errors.h"
#include "globals.h"
#include "intrsect.h"
#include "ixconfig.h"

namespace {

constexpr int kUsageError = 64;

constexpr char kUsage[] =
    "Usage: junctra [-C DIR]\n"
    "Simulates the signal controller of one road intersection. Reads the intersection from\n"
    "mainmapl.ixc and the vehicle detections from scenario.txt in the working directory\n"
    "(in DIR with -C), and prints every phase change and every detection, each with its\n"
    "simulated time, on standard output.\n"
    "\n"
    "  -C DIR     run in DIR, as if started there\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Exit status: 0 when the run completed, 3 when the input could not be used or the run\n"
    "could not be written, 64 for a usage error.\n"
    "The manual: man junctra; the input files: man 5 junctra-files\n";

// `argument` in single quotes, its control bytes written as \xHH, so that a message that
// quotes it stays on one line.
std::string Quoted(const std::string& argument) {
  static const char kHexDigits[] = "0123456789abcdef";
  std::string quoted = "'";
  for (const unsigned char byte : argument) {
    if (byte < 0x20 || byte == 0x7f) {
      quoted += "\\x";
      quoted += kHexDigits[byte >> 4];
      quoted += kHexDigits[byte & 0xf];
    } else {
      quoted += static_cast<char>(byte);
    }
  }
  return quoted + "'";
}

int UsageError(const std::string& what) {
  std::cerr << "junctra: " << what << " (see junctra --help)\n";
  return kUsageError;
}

// Writes `text` on standard output: 0 when all of it went out, 3 when it did not.
int Print(const char* text) {
  if (std::cout << text << std::flush) return 0;
  std::cerr << "junctra: cannot write standard output\n";
  return 3;
}

// Reads the command line and enters the directories that -C names. Returns -1 when the
// run goes ahead, or else the exit status: 0 after --help or --version, 64 after a usage
// error, which one line on standard error names.
int HandleCommandLine(int argc, char* argv[]) {
  bool help = false;
  bool version = false;
  std::vector<std::string> directories;
  for (int index = 1; index < argc; ++index) {
    const std::string argument = argv[index];
    if (argument == "--help") {
      help = true;
    } else if (argument == "--version") {
      version = true;
    } else if (argument == "-C") {
      if (index + 1 == argc) return UsageError("option '-C' needs a directory");
      directories.push_back(argv[++index]);
    } else if (argument.compare(0, 2, "-C") == 0) {
      directories.push_back(argument.substr(2));
    } else {
      return UsageError("unknown argument " + Quoted(argument));
    }
  }
  if (help) return Print(kUsage);
  if (version) return Print("junctra " JUNCTRA_VERSION "\n");
  for (const std::string& directory : directories) {
    if (::chdir(directory.c_str()) != 0) {
      return UsageError("cannot enter directory " + Quoted(directory) + ": " +
                        std::strerror(errno));
    }
  }
  return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
  const int command_line_status = HandleCommandLine(argc, argv);
  if (command_line_status >= 0) return command_line_status;
  try {
    IntersectionConfiguration configuration(IXKEY_MAIN_MAPLE);
    Intersection intersection(configuration);
    intersection.Activate();
    // Standard output may still hold the run's last lines. A write that fails ends the
    // run there, with its message, so a run that gets past this has been written whole.
    CharacterDisplayDevice::Flush();
  } catch (const Exception&) {
    // The message line has been written where the error was found.
    return 3;
  }
  return 0;
}
