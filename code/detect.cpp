#include "detect.h"

#include "globals.h"
#include "jassert.h"
#include "traffic.h"

DetectorRequest::DetectorRequest() {}

Detector::Detector(TrafficStream* stream) : f_stream(stream) { theEventQueue.AddDetector(this); }

Detector::~Detector() { theEventQueue.RemoveDetector(this); }

void Detector::Detect() {
  JUNCTRA_ASSERT(f_stream);
  f_stream->Receive(DetectorRequest());
}

const String& Detector::GetName() const {
  JUNCTRA_ASSERT(f_stream);
  return f_stream->GetName();
}
