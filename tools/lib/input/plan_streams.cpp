#include "tools/lib/input/plan_streams.h"

#include <sstream>

#include "tools/lib/input/plan_reader.h"
#include "tools/lib/text/diagnostics.h"
#include "tools/lib/text/name_index.h"

namespace junctra::tools {

bool CheckPlanStreams(const std::string& config, const std::string& file,
                      const std::vector<NamedStream>& names, std::string* error) {
  Diagnostics diagnostics;
  const Plan plan = ReadPlan(config, &diagnostics);
  if (!plan.streams_read) {
    std::ostringstream errors;
    diagnostics.Print(errors, true);
    *error = errors.str();
    if (!error->empty()) error->pop_back();  // the caller ends the message
    if (error->empty()) *error = config + ": error: the streams cannot be read";
    return false;
  }
  return CheckPlanStreams(plan, config, file, names, error);
}

bool CheckPlanStreams(const Plan& plan, const std::string& config, const std::string& file,
                      const std::vector<NamedStream>& names, std::string* error) {
  std::vector<std::string> streams;
  for (const PlanStream& stream : plan.streams) streams.push_back(stream.name);
  const NameIndex index(streams);
  for (const NamedStream& named : names) {
    if (index.Find(named.name) >= 0) continue;
    *error = file + ":" + std::to_string(named.line) + ": error: " + Quoted(named.name) +
             " is no stream of " + config;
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

}  // namespace junctra::tools
