/*
 * Passes detections on to the stream and tells the detector's filing, once there is one, whether
 * it listens.
 */
#include "detect.h"

#include "events_c.h"
#include "globals.h"
#include "jassert.h"
#include "traffic.h"

DetectorRequest::DetectorRequest() {}

Detector::Detector(TrafficStream* stream) : f_filing_slot(0), f_stream(stream), f_filing(nullptr) {
  // Registration follows the initialisers, so a filing set during it is not overwritten with null.
  theEventQueue.AddDetector(this);
}

Detector::~Detector() { theEventQueue.RemoveDetector(this); }

void Detector::Detect() {
  JUNCTRA_ASSERT(f_stream);
  f_stream->Receive(DetectorRequest());
}

const String& Detector::GetName() const {
  JUNCTRA_ASSERT(f_stream);
  return f_stream->GetName();
}

bool Detector::IsListening() const {
  return !f_stream || !f_stream->OwnsDetector(this) || f_stream->CanUseDetection();
}

void Detector::NoticeListening() {
  if (f_filing) f_filing->SetListening(f_filing_slot, IsListening());
}

void Detector::SetFiling(DetectorName* filing, std::size_t slot) {
  // The slot is kept as an unsigned int; the cast would cut a larger one short.
  JUNCTRA_ASSERT(slot <= ~0u);
  f_filing = filing;
  f_filing_slot = static_cast<unsigned int>(slot);
}

String Detector::GetFiledName() const { return f_filing ? f_filing->GetName() : GetName(); }
