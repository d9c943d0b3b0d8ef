#ifndef JUNCTRA_PHASEREQ_H
#define JUNCTRA_PHASEREQ_H

class TrafficStream;

// A phase's record of the last stream request it heard, and the message a phase sends
// its intersection when the run must end. A plain value; the stream is borrowed.
class PhaseRequest {
 public:
  PhaseRequest(TrafficStream* stream, int service, int terminate);

  TrafficStream* GetStream() const { return f_stream; }
  int IsNeedService() const { return f_service; }
  int IsTerminate() const { return f_terminate; }

 private:
  TrafficStream* f_stream;
  int f_service;
  int f_terminate;
};

#endif  // JUNCTRA_PHASEREQ_H
