#ifndef JUNCTRA_DETECT_H
#define JUNCTRA_DETECT_H

#include <cstddef>

#include "detreq.h"
#include "rfstring.h"

class DetectorName;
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

  // Whether a detection would change or print anything. A stream's own detector does not
  // listen while its stream is held at steady red and is either marked already or served
  // by no phase; a detector that is not its stream's own always listens, since the
  // stream cannot tell it of its changes.
  bool IsListening() const;
  // Called by the stream whenever IsListening may have changed: tells the name's entry.
  void NoticeListening();

  // Where the event manager filed the detector: the name's entry and the slot there.
  void SetFiling(DetectorName* filing, std::size_t slot);
  DetectorName* GetFiling() const { return f_filing; }
  // The name as the event manager keeps it: equal to GetName, and shared by every
  // detector filed under it.
  String GetFiledName() const;
  std::size_t GetFilingSlot() const { return f_filing_slot; }

 private:
  DetectorRequest f_last_request;
  // Beside the empty request, so that the detector stays three words long.
  unsigned int f_filing_slot;
  TrafficStream* f_stream;
  DetectorName* f_filing;
};

#endif  // JUNCTRA_DETECT_H
