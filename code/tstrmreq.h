#ifndef JUNCTRA_TSTRMREQ_H
#define JUNCTRA_TSTRMREQ_H

class TrafficStream;

// A stream's message to its responding phases: need flag 1 when a vehicle waits, 0 when
// the stream has just been given steady green. A plain value; the stream is borrowed.
class TrafficStreamRequest {
 public:
  TrafficStreamRequest(TrafficStream* stream, int need_service);

  TrafficStream* GetStream() const { return f_stream; }

 private:
  TrafficStream* f_stream;
  int f_need_service;
};

#endif  // JUNCTRA_TSTRMREQ_H
