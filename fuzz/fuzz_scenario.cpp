// The scenario reader on arbitrary bytes: the bytes are "scenario.txt". The loader and
// the stream reader must take the same number of records. Every record read is then
// replayed over the whole range of scenario times, which must use up the scenario, one
// line drawn per event.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "code/events_c.h"
#include "code/textfile.h"
#include "fuzz/scratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceStreams();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteScratchFile("scenario.txt", data, size);
  EventManagerCLI events(path.c_str());
  const std::size_t loaded = events.GetPendingCount();
  // A record is at least a digit and a name character.
  if (loaded > size / 2) std::abort();
  // The loader scans the file in place; the stream reader must take as many records.
  TextFile file(path.c_str());
  DetectorEvent event;
  std::size_t read = 0;
  while (file >> event) ++read;
  if (read != loaded) std::abort();

  // At most one event fires per second, so events due at the last second need as many
  // further seconds as there are events.
  const long long first = -2147483648LL - 1;
  const long long last = 2147483647LL + static_cast<long long>(loaded);
  const int were_left = events.FindEventsBetween(first, last);
  if (were_left != (loaded != 0) || events.GetPendingCount() != 0) std::abort();
  if (events.FindEventsBetween(last, last + 1) != 0) std::abort();
  return 0;
}
