/*
 * Links detections to phases and signal changes back to them. A detection marks a stopped stream
 * and is passed to its responding phases; steady green clears the mark and answers the phases
 * still holding this stream's request. Methods that change the face, the mark or the phase list
 * take a snapshot with Observe first and end the change with ReportChanges, which keeps the
 * phases' waiting counts and the detector's listening state in step.
 */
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
  // The event manager keeps one String for each distinct name: taking it, the streams of
  // one name share one copy of its characters.
  f_name = f_detectors->GetFiledName();
  f_signal_faces = new SignalFaceList(this, record);
  f_stopped_phases = new PhaseList;
  // The detector was filed before the stream had a face and phases to judge by.
  f_detectors->NoticeListening();
}

TrafficStream::~TrafficStream() { Clear(); }

// The pointers are nulled so that the destructor can call this again after an explicit Clear.
void TrafficStream::Clear() {
  delete f_detectors;
  f_detectors = nullptr;
  delete f_signal_faces;
  f_signal_faces = nullptr;
  delete f_stopped_phases;
  f_stopped_phases = nullptr;
}

void TrafficStream::Activate(const SignalSetting& setting) {
  const Bookkeeping before = Observe();
  f_signal_faces->SetTo(setting);
  if (!(setting == SignalFace::sf_green)) {
    ReportChanges(before);
    return;
  }
  // Counts only a mark that was set, so giving green to an unmarked stream leaves the total alone.
  if (f_needs_service) ++sf_marks_cleared;
  f_needs_service = 0;
  // Reported before the phases are told, so their waiting counts are already lowered when Receive
  // runs.
  ReportChanges(before);
  const TrafficStreamRequest served(this, 0);
  for (PhaseIterator phase = f_stopped_phases->Begin(); phase < f_stopped_phases->End(); ++phase) {
    if (phase->GetLastRequest().GetStream() == this) phase->Receive(served);
  }
}

void TrafficStream::AddRespondingPhase(Phase* phase) {
  JUNCTRA_ASSERT(f_stopped_phases);
  const Bookkeeping before = Observe();
  f_stopped_phases->Append(phase);
  // Adding a phase does not alter IsWaiting, so ReportChanges would not count the newcomer; it is
  // counted here. ReportChanges still matters for the first phase added, which can make detections
  // usable.
  if (IsWaiting()) phase->CountWaiting(true);
  ReportChanges(before);
}

void TrafficStream::RemoveRespondingPhase(Phase* phase) {
  JUNCTRA_ASSERT(f_stopped_phases);
  const Bookkeeping before = Observe();
  const unsigned int removed = f_stopped_phases->Remove(phase);
  if (IsWaiting()) {
    // Counts are kept per list entry: a phase added twice to a waiting stream was counted twice,
    // so removing both entries takes two off.
    for (unsigned int entry = 0; entry < removed; ++entry) phase->CountWaiting(false);
  }
  ReportChanges(before);
}

void TrafficStream::RemoveAllRespondingPhases() {
  JUNCTRA_ASSERT(f_stopped_phases);
  const Bookkeeping before = Observe();
  f_stopped_phases->RemoveAll();
  ReportChanges(before);
}

bool TrafficStream::OwnsDetector(const Detector* detector) const {
  return f_detectors && f_detectors->Holds(detector);
}

bool TrafficStream::CanUseDetection() const {
  // A stopped stream that is already marked gives false, and so does one without responding
  // phases; a moving one gives true whatever its mark.
  return IsActive() || (!f_needs_service && f_stopped_phases->GetSize() != 0);
}

int TrafficStream::IsActive() const { return f_signal_faces->IsActive(); }

void TrafficStream::Receive(const DetectorRequest& /*request*/) {
  if (IsActive()) {
    theDisplay.DrawIgnoredRequest();
    return;
  }
  const Bookkeeping before = Observe();
  for (PhaseIterator phase = f_stopped_phases->Begin(); phase < f_stopped_phases->End(); ++phase) {
    // Set inside the loop so that a stream without responding phases is never marked.
    f_needs_service = 1;
    phase->Receive(TrafficStreamRequest(this, 1));
  }
  ReportChanges(before);
}

TrafficStream::Bookkeeping TrafficStream::Observe() const {
  return Bookkeeping{IsWaiting(), CanUseDetection()};
}

void TrafficStream::ReportChanges(const Bookkeeping& before) {
  const bool waiting = IsWaiting();
  // Only a real change is passed on, since each call moves the count by one and a repeat would
  // throw it off.
  if (waiting != before.waiting) {
    for (PhaseIterator phase = f_stopped_phases->Begin(); phase < f_stopped_phases->End();
         ++phase) {
      phase->CountWaiting(waiting);
    }
  }
  if (CanUseDetection() != before.can_use_detection) f_detectors->NoticeListening();
}

void TrafficStream::DisplayOn(DisplayDevice* device) const {
  SignalSetting setting = SignalFace::sf_red;
  if (f_signal_faces) setting = f_signal_faces->GetSignalState();
  device->DisplayTrafficStream(f_name, setting);
}
