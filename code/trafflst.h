#ifndef JUNCTRA_TRAFFLST_H
#define JUNCTRA_TRAFFLST_H

#include <iosfwd>
#include <vector>

#include "delptr.h"
#include "jassert.h"
#include "tsliter.h"

class TrafficStream;

// Every traffic stream of the intersection, in file order. The list builds the streams
// from the stream section of the configuration file, owns them and deletes them. Phases,
// phase records and the display manager share it by plain pointer.
class TrafficStreamList {
 public:
  // Reads the stream count, then one stream record per count. The input is tested
  // before each record, so a record whose reading fails still yields a stream, and the
  // input is left failed for the loader to report.
  explicit TrafficStreamList(std::istream& in);
  ~TrafficStreamList() { Clear(); }
  TrafficStreamList(const TrafficStreamList&) = delete;
  TrafficStreamList& operator=(const TrafficStreamList&) = delete;

  // Deletes the streams first to last, then the array. Each stream unregisters its
  // detector, so the phases that refer to the streams must already be gone.
  void Clear();
  unsigned int GetSize() const;
  // True while the list has its array, even an empty one.
  int IsValid() const { return f_vector != nullptr; }

  // These assert that the list has its array. Inline: every drawing of a phase walks
  // the whole list.
  TrafficStreamListIterator Begin() const {
    JUNCTRA_ASSERT(f_vector);
    return TrafficStreamListIterator(f_vector->data());
  }
  TrafficStreamListIterator End() const {
    JUNCTRA_ASSERT(f_vector);
    return TrafficStreamListIterator(f_vector->data() + f_vector->size());
  }

 private:
  std::vector<TrafficStream*>* f_vector;
};

// The most that a count read from a file reserves ahead; larger sections still load,
// growing as they are read. A count is a hint, never an allocation by itself.
const unsigned int kMaxReservedFromCount = 4096;

// Reads the count that opens a section of the configuration file: an unsigned number in
// the base its prefix gives (0x hex, leading 0 octal), with what an unsigned extraction
// makes of a sign. A count that cannot be read is 0, and the input is left failed.
unsigned int ReadSectionCount(std::istream& in);

#endif  // JUNCTRA_TRAFFLST_H
