// junctra: simulates the signal controller of one road intersection. It reads the
// intersection from "mainmapl.ixc" and the detector events from "scenario.txt" in the
// working directory, and prints every phase change and detector event on a simulated
// clock. Exit status 0 after a completed run, 3 after an error in the input or when the
// run's lines could not be written.
#include "errors.h"
#include "globals.h"
#include "intrsect.h"
#include "ixconfig.h"

int main() {
  try {
    IntersectionConfiguration configuration(IXKEY_MAIN_MAPLE);
    Intersection intersection(configuration);
    // Every line is written at its end, and a line that cannot be written ends the run
    // there, so a run that comes back has been written whole.
    intersection.Activate();
  } catch (const Exception&) {
    // The message line has been written where the error was found.
    return 3;
  }
  return 0;
}
