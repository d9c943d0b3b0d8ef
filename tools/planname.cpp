/*
 * Checks names taken from one file against the streams of a plan and stops at the first that is
 * missing, with a near miss suggested where there is one. When the plan's streams cannot be read,
 * the error is the plan's own error findings instead.
 */
#include "planname.h"

#include <sstream>

#include "tools/diagnos.h"
#include "tools/ixplan.h"
#include "tools/nearname.h"

namespace {

// The error findings of `diagnostics`, one per line, without the last line end.
std::string ErrorLines(const Diagnostics& diagnostics) {
  // The findings are picked out of the printed text, so this relies on ": error: " appearing in
  // each line wanted.
  std::ostringstream printed;
  diagnostics.Print(printed);
  std::istringstream lines(printed.str());
  std::string errors;
  for (std::string line; std::getline(lines, line);) {
    if (line.find(": error: ") == std::string::npos) continue;
    if (!errors.empty()) errors += '\n';
    errors += line;
  }
  return errors;
}

}  // namespace

bool CheckPlanStreams(const std::string& config, const std::string& file,
                      const std::vector<NamedStream>& names, std::string* error) {
  Diagnostics diagnostics;
  const Plan plan = ReadPlan(config, &diagnostics);
  // Only unread streams stop the check; other findings about the plan are dropped here.
  if (!plan.streams_read) {
    *error = ErrorLines(diagnostics);
    if (error->empty()) *error = config + ": error: the streams cannot be read";
    return false;
  }
  std::vector<std::string> streams;
  // Kept in the plan's order, so that a position from the index also selects the entry of
  // plan.streams.
  for (const PlanStream& stream : plan.streams) streams.push_back(stream.name);
  const NameIndex index(streams);
  for (const NamedStream& named : names) {
    if (index.Find(named.name) >= 0) continue;
    *error = file + ":" + std::to_string(named.line) + ": error: " + Quoted(named.name) +
             " is no stream of " + config;
    // Find has failed by now, so a suggestion always differs from the name in case or blanks.
    const long long near = index.Suggest(named.name);
    if (near >= 0) {
      const PlanStream& stream = plan.streams[static_cast<std::size_t>(near)];
      *error +=
          "; did you mean " + Quoted(stream.name) + " (line " + std::to_string(stream.line) + ")?";
    }
    return false;
  }
  return true;
}
