#ifndef JUNCTRA_TOOLS_LIB_INPUT_LATE_REPLAY_H
#define JUNCTRA_TOOLS_LIB_INPUT_LATE_REPLAY_H

#include <string>
#include <vector>

namespace junctra::tools {

// How late junctra replays a scenario's records. junctra fires at most one record a
// second, so records that fall due in one second go out in the seconds after it, and a
// burst can push every record behind it later: a record goes out at its own second, or
// the second after the record before it, whichever is later.

struct LateReplay {
  long long records = 0;
  long long late = 0;           // replayed after their own second
  long long largest_delay = 0;  // seconds
};

// Counts as records come in time order, one at a time.
class LateReplayCounter {
 public:
  // `second` must not be before the previous record's.
  void Add(long long second);
  const LateReplay& Result() const { return f_result; }

 private:
  LateReplay f_result;
  long long f_next_free = 0;  // the first second no record has taken yet
};

// The same for records in any order, by their seconds.
LateReplay CountLateReplay(std::vector<long long> seconds);

// "junctra replays at most one record a second: N of M records will go out late, the
// latest by D s" (no line end), or empty when none will.
std::string LateReplayLine(const LateReplay& replay);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_INPUT_LATE_REPLAY_H
