/*
 * Loads the stream section into a vector of raw pointers that the list owns, one stream for each
 * counted record until the input fails.
 */
#include "trafflst.h"

#include <algorithm>
#include <istream>

#include "jassert.h"
#include "traffic.h"
#include "tsconfig.h"

unsigned int ReadSectionCount(std::istream& in) {
  in.unsetf(std::ios_base::basefield);
  unsigned int count = 0;
  // The reset matters for a number too large for the type, where extraction fails but stores the
  // largest unsigned value.
  if (!(in >> count)) count = 0;
  return count;
}

TrafficStreamList::TrafficStreamList(std::istream& in) : f_vector(nullptr) {
  const unsigned int count = ReadSectionCount(in);
  f_vector = new std::vector<TrafficStream*>;
  // A count of 5000 reserves 4096 places, and the vector grows for the rest.
  f_vector->reserve(std::min(count, kMaxReservedFromCount));
  for (unsigned int i = 0; i < count; ++i) {
    TrafficStreamConfiguration record;
    if (!in) break;
    in >> record;
    f_vector->push_back(new TrafficStream(record));
  }
}

void TrafficStreamList::Clear() {
  if (!f_vector) return;
  std::for_each(f_vector->begin(), f_vector->end(), DeletePointer<TrafficStream>());
  delete f_vector;
  f_vector = nullptr;
}

unsigned int TrafficStreamList::GetSize() const {
  return f_vector ? static_cast<unsigned int>(f_vector->size()) : 0;
}
