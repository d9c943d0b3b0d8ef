#include "intrsect.h"

#include "dispdevc.h"
#include "emsg.h"
#include "globals.h"
#include "ixconfig.h"
#include "phase.h"
#include "phaseq.h"
#include "phasereq.h"
#include "trafflst.h"

const ErrorMessageKey EMSG_CLOCK_NEVER_ADVANCES("Phase Times Never Advance the Simulated Clock");

Intersection::Intersection(IntersectionConfiguration& configuration)
    : f_phases(nullptr), f_streams(nullptr), f_terminate(0), f_still_cycles(0) {
  f_streams = configuration.CreateTrafficStreamList(this);
  f_phases = configuration.CreatePhaseQueue(this);
  theDisplay.Register(f_streams);
}

Intersection::~Intersection() {
  delete f_phases;
  delete f_streams;
}

void Intersection::Activate() {
  theDisplay.DrawIntersection(this);
  PhaseIterator current = f_phases->Initial();
  while (!f_terminate) {
    const long long cycle_start = theTimer.GetCurrentTime();
    // The phase's whole cycle, with the scenario events of its intervals, runs here.
    current->Activate();
    while (current->IsActive() && !f_terminate) theEventQueue.DoIdleProcessing();
    current = f_phases->GetNextActivePhase(current);
    if (!f_terminate) CheckClockAdvances(cycle_start);
  }
}

// A cycle that leaves the clock where it was fires no event, so the only state that can
// change is the set of streams needing service, which only shrinks. After N * (S + 1)
// such cycles in a row (N phases, S streams) the state must have repeated, and the run
// would go on forever.
void Intersection::CheckClockAdvances(long long cycle_start) {
  if (theTimer.GetCurrentTime() != cycle_start) {
    f_still_cycles = 0;
    return;
  }
  const unsigned long long limit =
      static_cast<unsigned long long>(f_phases->GetSize()) * (f_streams->GetSize() + 1ULL) + 1;
  if (++f_still_cycles >= limit) ErrorMessageAbort{EMSG_CLOCK_NEVER_ADVANCES};
}

void Intersection::Receive(const PhaseRequest& request) { f_terminate = request.IsTerminate(); }

void Intersection::DisplayOn(DisplayDevice* device) const { device->DisplayIntersection(this); }
