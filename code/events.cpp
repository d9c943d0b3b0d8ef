/*
 * Passes idle and detector calls through GetRealManager to the one shared instance.
 */
#include "events.h"

EventManager* EventManager::sf_real_manager = nullptr;
const char* EventManager::sf_scenario_file = "scenario.txt";

EventManager* EventManager::GetRealManager() {
  if (!sf_real_manager) sf_real_manager = CreateRealManager();
  return sf_real_manager;
}

// A real manager must override these three forwarders, or the virtual call would recurse without
// end.
void EventManager::DoIdleProcessing() { GetRealManager()->DoIdleProcessing(); }

void EventManager::AddDetector(Detector* dp) { GetRealManager()->AddDetector(dp); }

void EventManager::RemoveDetector(Detector* dp) { GetRealManager()->RemoveDetector(dp); }
