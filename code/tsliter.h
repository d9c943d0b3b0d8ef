/*
 * Wraps a pointer into the list's array of stream pointers, so dereferencing yields the stream
 * pointer and not its slot.
 */
#ifndef JUNCTRA_TSLITER_H
#define JUNCTRA_TSLITER_H

class TrafficStream;

// A position in a TrafficStreamList. Walks run from Begin() while `it < End()`.
class TrafficStreamListIterator {
 public:
  // A default iterator is null and must be assigned before it is dereferenced.
  TrafficStreamListIterator() : f_iterator(nullptr) {}
  explicit TrafficStreamListIterator(TrafficStream** const& position) : f_iterator(position) {}

  TrafficStream* operator->() const { return *f_iterator; }
  TrafficStream* operator*() const { return *f_iterator; }
  TrafficStreamListIterator& operator++() {
    ++f_iterator;
    return *this;
  }

  friend int operator<(const TrafficStreamListIterator& a, const TrafficStreamListIterator& b) {
    // Meaningful only for two positions in the same array.
    return a.f_iterator < b.f_iterator;
  }

 private:
  TrafficStream** f_iterator;
};

#endif  // JUNCTRA_TSLITER_H
