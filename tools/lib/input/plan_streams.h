#ifndef JUNCTRA_TOOLS_LIB_INPUT_PLAN_STREAMS_H
#define JUNCTRA_TOOLS_LIB_INPUT_PLAN_STREAMS_H

#include <string>
#include <vector>

#include "tools/lib/input/plan_reader.h"
#include "tools/lib/text/name_index.h"

namespace junctra::tools {

struct Plan;

// A stream name as an input file spells it, and where.
struct NamedStream {
  std::string name;
  long long line = 0;
};

// The names of the plan's streams, indexed for their exact and loose forms.
NameIndex StreamIndex(const Plan& plan);

// "; did you mean 'STREAM' (line N)?" for the first of the plan's streams whose name
// differs from `name` only in case or blanks, or "" when there is none. `streams` is the
// plan's StreamIndex.
std::string DidYouMean(const Plan& plan, const NameIndex& streams, const std::string& name);

// Reads the intersection configuration at `config` as junctra does and checks that every
// name is one of its streams. False, with *error set, when the configuration's streams
// cannot be read ("CONFIG:LINE: error: ..." as junctra-check says it) or at the first name
// that is none: "FILE:LINE: error: 'NAME' is no stream of CONFIG", followed by "; did you
// mean 'STREAM' (line N)?" when a stream's name differs from it only in case or blanks.
bool CheckPlanStreams(const std::string& config, const std::string& file,
                      const std::vector<NamedStream>& names, std::string* error);

// The same against `plan`, the configuration `config` already read, whose streams must
// have been read whole.
bool CheckPlanStreams(const Plan& plan, const std::string& config, const std::string& file,
                      const std::vector<NamedStream>& names, std::string* error);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_INPUT_PLAN_STREAMS_H
