// junctra: simulates the signal controller of one road intersection. It reads the
// intersection from "mainmapl.ixc" and the detector events from "scenario.txt" in the
// working directory, and prints every phase change and detector event on a simulated
// clock. Exit status 0 after a completed run, 3 after an error in the input.
#include "errors.h"
#include "globals.h"
#include "intrsect.h"
#include "ixconfig.h"

int main() {
  try {
    IntersectionConfiguration configuration(IXKEY_MAIN_MAPLE);
    Intersection intersection(configuration);
    intersection.Activate();
  } catch (const Exception&) {
    // The message line has been written where the error was found.
    return 3;
  }
  return 0;
}
