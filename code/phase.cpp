/*
 * Runs a signal phase as a state machine, Inactive to Transition to Active and back, stepped by
 * timer notices. Activate enters the transition; the first ReachedTarget notice leads to DoActive
 * and the next one ends the cycle, nested inside the original call. Separately, streams report
 * their waiting through CountWaiting, and a change between none and some is passed to the demand
 * set. Settings pair with streams by position, so both lists are walked in step.
 */
#include "phase.h"

#include "dispdevc.h"
#include "globals.h"
#include "intrsect.h"
#include "jassert.h"
#include "phconfig.h"
#include "posset.h"
#include "siglist.h"
#include "ssetlist.h"
#include "tmrreq.h"
#include "traffic.h"
#include "trafflst.h"
#include "tstrmreq.h"

PhaseRequest::PhaseRequest(TrafficStream* stream, int service, int terminate)
    : f_stream(stream), f_service(service), f_terminate(terminate) {}

Phase::Phase()
    : f_streams(nullptr),
      f_settings(nullptr),
      f_intersection(nullptr),
      f_active(Inactive),
      f_last_request(nullptr, 0, 0),
      f_waiting(0),
      f_demand(nullptr),
      f_demand_position(0) {
  JUNCTRA_ASSERT(false);
}

Phase::Phase(PhaseConfiguration& configuration)
    : Phase(configuration.GetTrafficStreamList(), configuration.CreateSignalSettingList(),
            configuration.GetMinGreen(), configuration.GetMinAmber(),
            configuration.GetIntersection(), configuration.GetName()) {}

// The settings are duplicated because each phase deletes its own list, while the stream list is
// shared. Activity, last request and demand link start fresh.
Phase::Phase(const Phase& other)
    : Phase(other.f_streams, new SignalSettingList(*other.f_settings), other.GetMinGreen(),
            other.GetMinAmber(), other.f_intersection, other.f_name) {}

Phase::Phase(TrafficStreamList* streams, SignalSettingList* settings, long long min_green,
             long long min_amber, Intersection* intersection, const String& name)
    : f_streams(streams),
      f_settings(settings),
      f_min_green(min_green),
      f_min_amber(min_amber),
      f_intersection(intersection),
      f_name(name),
      f_active(Inactive),
      f_last_request(nullptr, 0, 0),
      f_waiting(0),
      f_demand(nullptr),
      f_demand_position(0) {
  // Each setting is given this object's address, which is why a copy builds its own from the plain
  // times.
  f_min_green.SetPhase(this);
  f_min_amber.SetPhase(this);
  AddPhaseToStreamRequestList();
}

Phase::~Phase() {
  // Unregistering reads f_settings to find the green streams, so it must come before the delete.
  RemovePhaseFromStreamRequestList();
  delete f_settings;
}

// Calls visit(stream, setting) for every stream with this phase's setting for it (the
// n-th setting belongs to the n-th stream), in list order, until visit returns true.
// Returns whether it did.
template <class Visit>
bool Phase::WalkStreams(Visit visit) const {
  const SignalSetting* setting = f_settings->Begin();
  // Only the end of the streams stops the walk, so there must be at least as many settings as
  // streams.
  for (TrafficStreamListIterator stream = f_streams->Begin(); stream < f_streams->End();
       ++stream, ++setting) {
    if (visit(*stream, *setting)) return true;
  }
  return false;
}

void Phase::AddPhaseToStreamRequestList() {
  WalkStreams([this](TrafficStream* stream, const SignalSetting& setting) {
    if (setting == SignalFace::sf_green) stream->AddRespondingPhase(this);
    return false;
  });
}

void Phase::RemovePhaseFromStreamRequestList() {
  WalkStreams([this](TrafficStream* stream, const SignalSetting& setting) {
    // This must stay the same test as at registration, or a stream could keep a pointer to a
    // destroyed phase.
    if (setting == SignalFace::sf_green) stream->RemoveRespondingPhase(this);
    return false;
  });
}

void Phase::Activate() {
  if (IsActive()) return;
  // Tested before the reset below, which would wipe the terminate flag.
  if (f_last_request.IsTerminate()) return;
  f_last_request = PhaseRequest(nullptr, 0, 0);
  DoTransition();
}

void Phase::DoTransition() {
  // Set before the timer starts, because Receive chooses the next step from f_active.
  f_active = Transition;
  bool stopped_any = false;
  WalkStreams([&stopped_any](TrafficStream* stream, const SignalSetting& setting) {
    // If the first stream is moving, the second is at rest and the settings are red, green, only
    // the first turns amber here; DoActive then sets them to red and green.
    if (stream->IsActive() && setting == SignalFace::sf_red) {
      stream->Activate(SignalFace::sf_amber);
      stopped_any = true;
    }
    return false;
  });
  theDisplay.DrawActivePhase(this);
  if (stopped_any) {
    theTimer.SetTime(f_min_amber);
    // The amber interval, and the green one after it, run inside this call.
    theTimer.Start();
  } else {
    // With nothing to stop, a ReachedTarget notice made here takes Receive straight to DoActive,
    // and the amber time is never set.
    Receive(TimerRequest(TimerRequest::ReachedTarget));
  }
}

void Phase::DoActive() {
  f_active = Active;
  WalkStreams([](TrafficStream* stream, const SignalSetting& setting) {
    stream->Activate(setting);
    return false;
  });
  theDisplay.DrawActivePhase(this);
  theTimer.SetTime(f_min_green);
  theTimer.Start();
}

void Phase::Receive(const TimerRequest& request) {
  switch (request.GetType()) {
    case TimerRequest::ReachedTarget:
      if (f_active == Transition) {
        DoActive();
      } else if (f_active == Active) {
        f_active = Inactive;
      }
      break;
    case TimerRequest::Terminate:
      // Only the terminate flag changes. f_active keeps its value, so the main loop leaves through
      // the intersection's own flag, not through IsActive.
      f_last_request = PhaseRequest(f_last_request.GetStream(), f_last_request.IsNeedService(), 1);
      f_intersection->Receive(f_last_request);
      break;
    case TimerRequest::None:
      break;
  }
}

void Phase::Receive(const TrafficStreamRequest& request) {
  // The terminate flag is carried over, so a late detection cannot make the phase runnable again.
  f_last_request = PhaseRequest(request.GetStream(), 1, f_last_request.IsTerminate());
}

// With two green streams, a count going 0, 1, 2, 1, 0 calls Set twice: true on the first step and
// false on the last.
void Phase::CountWaiting(bool waiting) {
  const bool had_demand = f_waiting != 0;
  if (waiting) {
    ++f_waiting;
  } else {
    // The count is unsigned, so an unmatched decrement would wrap to a huge value and look like
    // lasting demand.
    JUNCTRA_ASSERT(f_waiting > 0);
    --f_waiting;
  }
  // Only the change between none and some matters to the queue.
  if (f_demand && had_demand != (f_waiting != 0)) f_demand->Set(f_demand_position, !had_demand);
}

void Phase::JoinDemand(PositionSet* demand, std::size_t position) {
  f_demand = demand;
  f_demand_position = position;
  // Reports the present state at once, because CountWaiting passes on changes only and streams may
  // already be waiting.
  if (f_demand) f_demand->Set(f_demand_position, f_waiting != 0);
}

void Phase::DisplayOn(DisplayDevice* device) const {
  device->DisplayPhase(f_name);
  for (TrafficStreamListIterator stream = f_streams->Begin(); stream < f_streams->End(); ++stream) {
    stream->DisplayOn(device);
  }
}
