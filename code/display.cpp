/*
 * Hands the one owned device to the intersection, phase or timer being drawn, which draws itself
 * on it; plain texts go to the device directly.
 */
#include "display.h"

#include "dispdevc.h"
#include "intrsect.h"
#include "jassert.h"
#include "phase.h"
#include "timer.h"

DisplayManager::DisplayManager()
    : f_timer(nullptr), f_streams(nullptr), f_device(DisplayDevice::Create()) {}

DisplayManager::~DisplayManager() { delete f_device; }

void DisplayManager::SetDevice(DisplayDevice* device) {
  // The old device is deleted first, so `device` must not be the one already held.
  delete f_device;
  f_device = device;
}

void DisplayManager::DrawIntersection(const Intersection* ix) const { ix->DisplayOn(f_device); }

void DisplayManager::DrawActivePhase(const Phase* phase) const {
  DrawTime();
  phase->DisplayOn(f_device);
}

void DisplayManager::DrawString(const String& text) const {
  DrawTime();
  f_device->DisplayString(text);
}

void DisplayManager::DrawIgnoredRequest() const { f_device->DisplayIgnoredRequest(); }

void DisplayManager::DrawTime() const {
  // Phases and texts need a registered timer; the ignored-request notice does not.
  JUNCTRA_ASSERT(f_timer);
  f_timer->DisplayOn(f_device);
}
