#include "traffic.h"

#include "detlist.h"
#include "dispdevc.h"
#include "globals.h"
#include "jassert.h"
#include "phase.h"
#include "phaselst.h"
#include "siglist.h"
#include "tsconfig.h"

TrafficStreamRequest::TrafficStreamRequest(TrafficStream* stream, int need_service)
    : f_stream(stream), f_need_service(need_service) {}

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
  f_signal_faces->SetTo(setting);
  if (!(setting == SignalFace::sf_green)) return;
  f_needs_service = 0;
  const TrafficStreamRequest served(this, 0);
  for (PhaseIterator phase = f_stopped_phases->Begin(); phase < f_stopped_phases->End(); ++phase) {
    if (phase->GetLastRequest().GetStream() == this) phase->Receive(served);
  }
}

void TrafficStream::AddRespondingPhase(Phase* phase) {
  JUNCTRA_ASSERT(f_stopped_phases);
  f_stopped_phases->Append(phase);
}

void TrafficStream::RemoveRespondingPhase(Phase* phase) {
  JUNCTRA_ASSERT(f_stopped_phases);
  f_stopped_phases->Remove(phase);
}

void TrafficStream::RemoveAllRespondingPhases() {
  JUNCTRA_ASSERT(f_stopped_phases);
  f_stopped_phases->RemoveAll();
}

int TrafficStream::IsActive() const { return f_signal_faces->IsActive(); }

void TrafficStream::Receive(const DetectorRequest& /*request*/) {
  if (IsActive()) {
    theDisplay.DrawIgnoredRequest();
    return;
  }
  for (PhaseIterator phase = f_stopped_phases->Begin(); phase < f_stopped_phases->End(); ++phase) {
    f_needs_service = 1;
    phase->Receive(TrafficStreamRequest(this, 1));
  }
}

void TrafficStream::DisplayOn(DisplayDevice* device) const {
  SignalSetting setting = SignalFace::sf_red;
  if (f_signal_faces) setting = f_signal_faces->GetSignalState();
  device->DisplayTrafficStream(f_name, setting);
}
