#include "intrsect.h"

#include "dispdevc.h"
#include "emsg.h"
#include "globals.h"
#include "ixconfig.h"
#include "phase.h"
#include "phaseq.h"
#include "phasereq.h"
#include "traffic.h"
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
    const unsigned long long marks_cleared = TrafficStream::GetMarksCleared();
    // The phase's whole cycle, with the scenario events of its intervals, runs here.
    current->Activate();
    while (current->IsActive() && !f_terminate) theEventQueue.DoIdleProcessing();
    current = f_phases->GetNextActivePhase(current);
    if (!f_terminate) CheckProgress(cycle_start, marks_cleared);
  }
}

// A cycle that neither moves the clock nor clears a stream's service mark is still. In a
// still cycle no event can fire, because every interval is empty, and no mark can be set;
// marks can only be cleared, and none was. So the state at the end of a still cycle is
// the phase just run (which has given every stream its setting) and the set of marks.
// N + 1 still cycles in a row (N phases) end at N + 1 boundaries with one set of marks and
// only N phases, so two of those states are the same, and from there the run repeats
// itself forever. A run that can still end never has N + 1 still cycles in a row.
void Intersection::CheckProgress(long long cycle_start, unsigned long long marks_cleared) {
  if (theTimer.GetCurrentTime() != cycle_start ||
      TrafficStream::GetMarksCleared() != marks_cleared) {
    f_still_cycles = 0;
    return;
  }
  const unsigned long long limit = static_cast<unsigned long long>(f_phases->GetSize()) + 1;
  if (++f_still_cycles >= limit) ErrorMessageAbort{EMSG_CLOCK_NEVER_ADVANCES};
}

void Intersection::Receive(const PhaseRequest& request) { f_terminate = request.IsTerminate(); }

void Intersection::DisplayOn(DisplayDevice* device) const { device->DisplayIntersection(this); }
