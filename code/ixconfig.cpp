/*
 * Reads the configuration in one pass and keeps both results in members until they are taken.
 * Either Create call triggers the read when its own pointer is null, then clears that pointer, so
 * ownership leaves with the caller and the destructor frees only what was never taken. The phases
 * are built on the stream list, so the list is read first.
 */
#include "ixconfig.h"

#include "emsg.h"
#include "jassert.h"
#include "phaseq.h"
#include "textfile.h"
#include "trafflst.h"

const ErrorMessageKey EMSG_NO_CONFIGURATION("Cannot Open Intersection Configuration File");
const ErrorMessageKey EMSG_NO_IX_STREAM_CONFIG(
    "No Traffic Stream information in Configuration File");
const ErrorMessageKey EMSG_NO_IX_PHASE_CONFIG(
    "No Intersection Phase information in Configuration File");
const ErrorMessageKey EMSG_NEGATIVE_IX_PHASE_TIME(
    "Negative Intersection Phase Time in Configuration File");

IntersectionConfiguration::IntersectionConfiguration(const String& key)
    : ix_key(key), f_phase_queue(nullptr), f_traffic_stream_list(nullptr) {}

IntersectionConfiguration::~IntersectionConfiguration() {
  // Phases take themselves out of their streams, so the queue goes first.
  delete f_phase_queue;
  delete f_traffic_stream_list;
}

TrafficStreamList* IntersectionConfiguration::CreateTrafficStreamList(Intersection* ix) {
  if (!f_traffic_stream_list) ReadFromKey(ix);
  TrafficStreamList* streams = f_traffic_stream_list;
  f_traffic_stream_list = nullptr;
  return streams;
}

PhaseQueue* IntersectionConfiguration::CreatePhaseQueue(Intersection* ix) {
  if (!f_phase_queue) ReadFromKey(ix);
  PhaseQueue* phases = f_phase_queue;
  f_phase_queue = nullptr;
  return phases;
}

void IntersectionConfiguration::ReadFromKey(Intersection* ix) {
  // Both must be null: asking again for an object already taken, while the other is still held,
  // fails here.
  JUNCTRA_ASSERT(f_traffic_stream_list == 0);
  JUNCTRA_ASSERT(f_phase_queue == 0);

  TextFile file(ix_key.data());
  if (!file) ErrorMessageAbort{EMSG_NO_CONFIGURATION};
  // Numbers in the file take the base their prefix gives: 0x hex, leading 0 octal.
  file.unsetf(std::ios_base::basefield);

  f_traffic_stream_list = new TrafficStreamList(file);
  if (file.fail() || !f_traffic_stream_list->IsValid()) ErrorMessageAbort{EMSG_NO_IX_STREAM_CONFIG};

  f_phase_queue = new PhaseQueue(file, f_traffic_stream_list, ix);
  if (file.fail() || !f_phase_queue->IsValid()) ErrorMessageAbort{EMSG_NO_IX_PHASE_CONFIG};
  // Signs are checked only after a good read, so a malformed phase section gets the message above
  // even if it also holds a negative time.
  if (f_phase_queue->HasNegativeTime()) ErrorMessageAbort{EMSG_NEGATIVE_IX_PHASE_TIME};
}
