/*
 * Checks stream names from other input files against an intersection configuration. The overload
 * taking a path reads the plan first, then hands it to the one taking a Plan, which stops at the
 * first unknown name.
 */
#include "tools/lib/input/plan_streams.h"

#include <sstream>

#include "tools/lib/text/diagnostics.h"

namespace junctra::tools {

NameIndex StreamIndex(const Plan& plan) { return NameIndex(StreamNames(plan)); }

std::string DidYouMean(const Plan& plan, const NameIndex& streams, const std::string& name) {
  const long long near = streams.Suggest(name);
  if (near < 0) return "";
  // `near` serves as a position in plan.streams because StreamIndex keeps the plan's order; an
  // index built from another plan could pick the wrong stream.
  const PlanStream& stream = plan.streams[static_cast<std::size_t>(near)];
  return "; did you mean " + Quoted(stream.name) + " (line " + std::to_string(stream.line) + ")?";
}

bool CheckPlanStreams(const std::string& config, const std::string& file,
                      const std::vector<NamedStream>& names, std::string* error) {
  Diagnostics diagnostics;
  const Plan plan = ReadPlan(config, &diagnostics);
  // A fault in the phase section alone does not fail the check, and its diagnostics are dropped
  // unprinted.
  if (!plan.streams_read) {
    std::ostringstream errors;
    diagnostics.Print(errors, true);
    *error = errors.str();
    if (!error->empty()) error->pop_back();  // the caller ends the message
    // Guarantees a message even when reading failed without printing any diagnostic.
    if (error->empty()) *error = ErrorAt(config, 0, "the streams cannot be read");
    return false;
  }
  return CheckPlanStreams(plan, config, file, names, error);
}

bool CheckPlanStreams(const Plan& plan, const std::string& config, const std::string& file,
                      const std::vector<NamedStream>& names, std::string* error) {
  const NameIndex index = StreamIndex(plan);
  for (const NamedStream& named : names) {
    if (index.Find(named.name) >= 0) continue;
    *error = ErrorAt(file, named.line, Quoted(named.name) + " is no stream of " + config) +
             DidYouMean(plan, index, named.name);
    return false;
  }
  return true;
}

}  // namespace junctra::tools
