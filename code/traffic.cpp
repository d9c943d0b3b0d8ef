#include "traffic.h"

#include <iostream>

#include "detlist.h"
#include "dispdevc.h"
#include "jassert.h"
#include "phase.h"
#include "phaselst.h"
#include "siglist.h"
#include "tsconfig.h"

TrafficStreamRequest::TrafficStreamRequest(TrafficStream* stream, int need_service)
    : f_stream(stream), f_need_service(need_service) {}

unsigned long long TrafficStream::sf_marks_cleared = 0;

TrafficStream::TrafficStream()
    : f_detectors(nullptr),
      f_signal_faces(nullptr),
      f_stopped_phases(nullptr),
      f_last_request(nullptr, 0),
      f_needs_service(0) {
  JUNCTRA_ASSERT(false);
}

TrafficStream::TrafficStream(TrafficStreamConfiguration& record)
    : f_detectors(nullptr),
      f_signal_faces(nullptr),
      f_stopped_phases(nullptr),
      f_last_request(nullptr, 0),
      f_needs_service(0) {
  f_name = record.GetName();
  f_detectors = new DetectorList(this, record);
  f_signal_faces = new SignalFaceList(this, record);
  f_stopped_phases = new PhaseList;
}

TrafficStream::~TrafficStream() { Clear(); }

void TrafficStream::Clear() {
  delete f_detectors;
  f_detectors = nullptr;
  delete f_signal_faces;
  f_signal_faces = nullptr;
  delete f_stopped_phases;
  f_stopped_phases = nullptr;
}

void TrafficStream::Activate(const SignalSetting& setting) {
  const bool was_waiting = IsWaiting();
  f_signal_faces->SetTo(setting);
  if (!(setting == SignalFace::sf_green)) {
    ReportWaiting(was_waiting);
    return;
  }
  if (f_needs_service) ++sf_marks_cleared;
  f_needs_service = 0;
  ReportWaiting(was_waiting);
  const TrafficStreamRequest served(this, 0);
  for (PhaseIterator phase = f_stopped_phases->Begin(); phase < f_stopped_phases->End(); ++phase) {
    if (phase->GetLastRequest().GetStream() == this) phase->Receive(served);
  }
}

void TrafficStream::AddRespondingPhase(Phase* phase) {
  JUNCTRA_ASSERT(f_stopped_phases);
  f_stopped_phases->Append(phase);
  if (IsWaiting()) phase->CountWaiting(true);
}

void TrafficStream::RemoveRespondingPhase(Phase* phase) {
  JUNCTRA_ASSERT(f_stopped_phases);
  const unsigned int removed = f_stopped_phases->Remove(phase);
  if (!IsWaiting()) return;
  for (unsigned int entry = 0; entry < removed; ++entry) phase->CountWaiting(false);
}

void TrafficStream::RemoveAllRespondingPhases() {
  JUNCTRA_ASSERT(f_stopped_phases);
  f_stopped_phases->RemoveAll();
}

int TrafficStream::IsActive() const { return f_signal_faces->IsActive(); }

void TrafficStream::Receive(const DetectorRequest& /*request*/) {
  if (IsActive()) {
    // The whole line in one call, then the flush: one write.
    static const char kNotice[] = "\tStream is already active -- ignoring request\n";
    std::cout.write(kNotice, sizeof kNotice - 1).flush();
    return;
  }
  const bool was_waiting = IsWaiting();
  for (PhaseIterator phase = f_stopped_phases->Begin(); phase < f_stopped_phases->End(); ++phase) {
    f_needs_service = 1;
    phase->Receive(TrafficStreamRequest(this, 1));
  }
  ReportWaiting(was_waiting);
}

void TrafficStream::ReportWaiting(bool was_waiting) {
  const bool waiting = IsWaiting();
  if (waiting == was_waiting) return;
  for (PhaseIterator phase = f_stopped_phases->Begin(); phase < f_stopped_phases->End(); ++phase) {
    phase->CountWaiting(waiting);
  }
}

void TrafficStream::DisplayOn(DisplayDevice* device) const {
  SignalSetting setting = SignalFace::sf_red;
  if (f_signal_faces) setting = f_signal_faces->GetSignalState();
  device->DisplayTrafficStream(f_name, setting);
}
