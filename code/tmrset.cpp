/*
 * Forwards a timer notice to the phase, which SetPhase must have supplied first.
 */
#include "tmrset.h"

#include "jassert.h"
#include "phase.h"

void TimerSetting::Callback(const TimerRequest& request) {
  JUNCTRA_ASSERT(f_phase);
  f_phase->Receive(request);
}
