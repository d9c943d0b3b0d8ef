// junctra: simulates the signal controller of one road intersection. It reads the
// intersection from "mainmapl.ixc" and the detector events from "scenario.txt" in the
// working directory, and prints every phase change and detector event on a simulated
// clock. Exit status 0 after a completed run, 3 after an error in the input or when the
// run's lines could not be written.
#include <iostream>

#include "emsg.h"
#include "errors.h"
#include "globals.h"
#include "intrsect.h"
#include "ixconfig.h"

int main() {
  // Standard output is written through std::cout alone, never through C's stdio, so the
  // two need not be kept in step; each line is still flushed at its end.
  std::ios_base::sync_with_stdio(false);
  try {
    IntersectionConfiguration configuration(IXKEY_MAIN_MAPLE);
    Intersection intersection(configuration);
    intersection.Activate();
    if (!std::cout.flush()) ErrorMessageAbort{EMSG_NO_SIMULATION_OUTPUT};
  } catch (const Exception&) {
    // The message line has been written where the error was found.
    return 3;
  }
  return 0;
}
