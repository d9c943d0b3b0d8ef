#ifndef JUNCTRA_DETECT_H
#define JUNCTRA_DETECT_H

#include "detreq.h"
#include "rfstring.h"

class TrafficStream;

// The vehicle detector of one traffic stream. It answers to its stream's name, under
// which it is registered with theEventQueue for exactly as long as it exists. Never
// copied.
class Detector {
 public:
  // Registers at once, so the stream must already carry its name.
  explicit Detector(TrafficStream* stream);
  // Unregisters; the stream must still be alive and named.
  ~Detector();
  Detector(const Detector&) = delete;
  Detector& operator=(const Detector&) = delete;

  // Passes a detection on to the stream.
  void Detect();
  const String& GetName() const;

 private:
  DetectorRequest f_last_request;
  TrafficStream* f_stream;
};

#endif  // JUNCTRA_DETECT_H
