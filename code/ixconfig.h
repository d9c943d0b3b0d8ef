#ifndef JUNCTRA_IXCONFIG_H
#define JUNCTRA_IXCONFIG_H

#include "rfstring.h"

class Intersection;
class PhaseQueue;
class TrafficStreamList;

// The loader of the intersection configuration file. The first request for the stream
// list or the phase queue reads the whole file, once; each object then passes to the
// caller that takes it. A file that cannot be opened or read raises one of the messages
// of emsg.h, which ends the run.
//
// The file is the stream count and that many stream name lines, then the phase count
// and that many phase records; whatever follows is never read.
class IntersectionConfiguration {
 public:
  // The key is also the file name, looked up in the working directory. Opens nothing.
  explicit IntersectionConfiguration(const String& key);
  // Releases a queue or list that was read and never taken, the queue first.
  ~IntersectionConfiguration();
  IntersectionConfiguration(const IntersectionConfiguration&) = delete;
  IntersectionConfiguration& operator=(const IntersectionConfiguration&) = delete;

  // Each reads the file first if its object is not held, then hands it over.
  TrafficStreamList* CreateTrafficStreamList(Intersection* ix);
  PhaseQueue* CreatePhaseQueue(Intersection* ix);

  // Reads the whole file; allowed only while neither object is held. The phases will
  // report to `ix`.
  void ReadFromKey(Intersection* ix);

 private:
  String ix_key;
  PhaseQueue* f_phase_queue;
  TrafficStreamList* f_traffic_stream_list;
};

#endif  // JUNCTRA_IXCONFIG_H
