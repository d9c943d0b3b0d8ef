#ifndef JUNCTRA_TOOLS_LIB_TRAFFIC_SCENARIO_WRITER_H
#define JUNCTRA_TOOLS_LIB_TRAFFIC_SCENARIO_WRITER_H

#include <iosfwd>
#include <string>

namespace junctra::tools {

// Writes junctra scenario records, "TIME NAME" and a newline each, through a buffer of its
// own, so that millions of records cost one write per block. The stream is borrowed;
// whatever is buffered reaches it by Flush() or when the writer goes. Once the stream
// refuses a block, nothing more is written to it, and Write and Flush return false.
class ScenarioWriter {
 public:
  explicit ScenarioWriter(std::ostream& out) : f_out(out) {}
  ~ScenarioWriter() { Flush(); }
  ScenarioWriter(const ScenarioWriter&) = delete;
  ScenarioWriter& operator=(const ScenarioWriter&) = delete;

  // `name` must be one junctra reads back whole: no line end, no leading blank, at most
  // 79 characters.
  bool Write(long long second, const std::string& name);
  bool Flush();

 private:
  std::ostream& f_out;
  std::string f_buffer;
  bool f_failed = false;
};

// What keeps junctra from reading `name` back whole from a scenario record, as a text
// for an error message ("stream name 'X' starts with a blank, which junctra skips"), or
// empty when nothing does: an empty name, a line end or NUL byte in it, a Ctrl-Z byte in
// it, a blank at its start, a carriage return at its end, or more than the 79 characters
// junctra reads.
std::string UnreadableStreamName(const std::string& name);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_TRAFFIC_SCENARIO_WRITER_H
