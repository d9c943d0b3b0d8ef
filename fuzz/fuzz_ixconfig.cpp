// The configuration loader on arbitrary bytes: the bytes are the intersection
// configuration file, loaded as a run loads it. A load either yields a stream list and a
// phase queue with at least one phase, or raises one of the loader's messages; both
// paths must release everything they built.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "code/errors.h"
#include "code/events.h"
#include "code/ixconfig.h"
#include "code/phaseq.h"
#include "code/trafflst.h"
#include "fuzz/scratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceStreams();
  // The first detector creates the event manager, which reads "scenario.txt" from the
  // working directory once; create it here from the empty scratch folder instead, so
  // that no file of the caller's is read and every input meets the same manager.
  char* caller = getcwd(nullptr, 0);
  if (!caller || chdir(ScratchDirectory().c_str()) != 0) std::abort();
  EventManager::GetRealManager();
  if (chdir(caller) != 0) std::abort();
  std::free(caller);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteScratchFile("mainmapl.ixc", data, size);
  IntersectionConfiguration configuration(path.c_str());
  try {
    TrafficStreamList* streams = configuration.CreateTrafficStreamList(nullptr);
    PhaseQueue* phases = configuration.CreatePhaseQueue(nullptr);
    if (!streams || !phases || !phases->IsValid() || phases->HasNegativeTime()) std::abort();
    // The same order as the intersection: phases leave their streams before those go.
    delete phases;
    delete streams;
  } catch (const Exception&) {
    // A rejected file: the configuration releases what it read.
  }
  return 0;
}
