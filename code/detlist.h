#ifndef JUNCTRA_DETLIST_H
#define JUNCTRA_DETLIST_H

#include "detect.h"

class TrafficStream;
class TrafficStreamConfiguration;

// The detector holder of one traffic stream: exactly one detector, created and
// destroyed with the holder. The record is not consulted.
class DetectorList {
 public:
  DetectorList(TrafficStream* stream, TrafficStreamConfiguration& /*record*/)
      : f_detector(stream) {}
  DetectorList(const DetectorList&) = delete;
  DetectorList& operator=(const DetectorList&) = delete;

  bool Holds(const Detector* detector) const { return detector == &f_detector; }
  String GetFiledName() const { return f_detector.GetFiledName(); }
  // The stream's state changed in a way that may change whether its detector listens.
  void NoticeListening() { f_detector.NoticeListening(); }

 private:
  Detector f_detector;
};

#endif  // JUNCTRA_DETLIST_H
