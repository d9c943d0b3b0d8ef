#ifndef JUNCTRA_TOOLS_COMPARE_PARTIAL_RESULT_H
#define JUNCTRA_TOOLS_COMPARE_PARTIAL_RESULT_H

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "tools/compare/comparison.h"
#include "tools/compare/sweep.h"

namespace junctra::tools {

// A part of the work of one command (`--shard K/N`), and the whole of it once the parts
// are merged (`--merge`): what the command's tables show apart from the figures, the
// running sums of the figures of the cells the part touched, and the command the part
// belongs to. The sums merge exactly (running_sums.h), so the parts of a command merged in
// any order give the sums, and so the tables, of the command run whole.

// The command a part belongs to: junctra-compare's version, its arguments as they bear
// on the result (in one order, whatever the order given), and every input's SHA-256. Two
// parts belong to one command when their identities are equal.
struct CommandIdentity {
  std::string version;
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, std::string>> inputs;  // name, SHA-256 in hexadecimal
  // The SHA-256 of all of the above.
  std::string Digest() const;
};

// The SHA-256 of `bytes`, in hexadecimal.
std::string ContentHash(const std::string& bytes);

// What the tables show beside the figures.
struct ComparisonFrame {
  // The first plan is the controller's run from a log: one cell, number 0, that stands at
  // every point of the sweeps; the other plans' cells follow it, one plan further on.
  bool as_run = false;
  std::vector<std::string> plans;
  std::vector<bool> plans_read;  // per plan: whether its file could be read
  std::vector<std::string> streams;
  std::string scenario;
  std::uint64_t replications = 1;
  std::vector<Sweep> sweeps;
};

struct PartialResult {
  CommandIdentity command;
  std::uint64_t part = 1;  // from 1
  std::uint64_t parts = 1;
  std::uint64_t runs = 0;  // of the whole command
  ComparisonFrame frame;
  std::map<std::uint64_t, CellSums> cells;  // by cell number (work.h)
};

// Writes `part` as one JSON document.
void WritePartialResult(const PartialResult& part, std::ostream& out);

// The most parts one command's work may be split into.
constexpr std::uint64_t kMostParts = 1000000;

// Reads a partial result that WritePartialResult wrote to `path`. False with *error, which
// names the file and says why, when it cannot be read, is no partial result (not JSON, or
// another program's), one of another form, or one that is damaged: a member that does not
// read, or a work beyond what a command can make (named by its member).
bool ReadPartialResult(const std::string& path, PartialResult* part, std::string* error);

// Merges the parts read from `paths`: they must belong to one command and be each of its
// parts exactly once. False with *errors, one line for each problem, naming the files:
// a part of another command than most of them, a part given twice, a part missing.
bool MergePartialResults(const std::vector<std::string>& paths, PartialResult* whole,
                         std::vector<std::string>* errors);

// The comparison the whole work's sums give, every point of the grid made.
Comparison ComparisonOf(const PartialResult& whole);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_COMPARE_PARTIAL_RESULT_H
