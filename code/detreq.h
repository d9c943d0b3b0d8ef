#ifndef JUNCTRA_DETREQ_H
#define JUNCTRA_DETREQ_H

// A detector's message to its stream. It carries nothing: its arrival means that a
// vehicle was detected.
class DetectorRequest {
 public:
  DetectorRequest();
};

#endif  // JUNCTRA_DETREQ_H
