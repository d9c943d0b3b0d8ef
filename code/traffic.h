#ifndef JUNCTRA_TRAFFIC_H
#define JUNCTRA_TRAFFIC_H

#include "rfstring.h"
#include "tstrmreq.h"

class Detector;
class DetectorList;
class DetectorRequest;
class DisplayDevice;
class Phase;
class PhaseList;
class SignalFaceList;
class SignalSetting;
class TrafficStreamConfiguration;

// A traffic stream: one movement through the intersection, with its own signal face and
// detector. It marks itself as needing service when its detector fires while it is held
// at steady red and some phase would turn it steady green, and clears the mark when a
// phase gives it steady green.
//
// Streams are owned by their TrafficStreamList and are never copied.
class TrafficStream {
 public:
  // Unusable: fails an assertion.
  TrafficStream();
  // Takes the record's name before building the detector, which registers itself with
  // the event manager under that name at once.
  explicit TrafficStream(TrafficStreamConfiguration& record);
  ~TrafficStream();
  TrafficStream(const TrafficStream&) = delete;
  TrafficStream& operator=(const TrafficStream&) = delete;

  // Deletes the detector (unregistering it), the face, then the responding-phase list.
  void Clear();

  // Shows `setting`. Steady green ends the stream's request for service and tells the
  // responding phases whose last request names this stream.
  void Activate(const SignalSetting& setting);
  // Phases that turn this stream steady green, in the order they were built. Adding and
  // removing keep the phase's count of waiting streams right.
  void AddRespondingPhase(Phase* phase);
  void RemoveRespondingPhase(Phase* phase);
  // Forgets every responding phase at once, for when all phases go together; their
  // counts are left as they were.
  void RemoveAllRespondingPhases();

  int NeedsService() const { return f_needs_service; }
  // How many times, over the whole program, a stream's service mark has been cleared:
  // the main loop tells by it whether a phase cycle changed anything.
  static unsigned long long GetMarksCleared() { return sf_marks_cleared; }
  // Anything but steady red is moving, flashing red included.
  int IsActive() const;
  // Held at steady red with the service mark set: what makes a responding phase need
  // service. Every change of it is counted in the responding phases (Phase::CountWaiting).
  bool IsWaiting() const { return f_needs_service && !IsActive(); }
  // Whether a detection would change or print anything: it prints the notice on a moving
  // stream and marks a stopped one that is not marked yet and that some phase serves.
  // Every change of it is told to the detector (Detector::NoticeListening).
  bool CanUseDetection() const;
  bool OwnsDetector(const Detector* detector) const;

  // A detection. A moving stream draws the notice "\tStream is already active --
  // ignoring request" (through theDisplay, like every line) and changes nothing; a
  // stopped one marks itself and tells every responding phase, first-added first.
  void Receive(const DetectorRequest& request);

  const TrafficStreamRequest& GetLastRequest() const { return f_last_request; }
  const String& GetName() const { return f_name; }
  // The name and the face's present setting (steady red without a face).
  void DisplayOn(DisplayDevice* device) const;

 private:
  // What the phases and the event manager keep about the stream, taken before a change
  // and compared after it by ReportChanges, which tells them what changed.
  struct Bookkeeping {
    bool waiting;
    bool can_use_detection;
  };
  Bookkeeping Observe() const;
  void ReportChanges(const Bookkeeping& before);

  String f_name;
  DetectorList* f_detectors;
  SignalFaceList* f_signal_faces;
  PhaseList* f_stopped_phases;
  TrafficStreamRequest f_last_request;
  int f_needs_service;

  static unsigned long long sf_marks_cleared;
};

#endif  // JUNCTRA_TRAFFIC_H
