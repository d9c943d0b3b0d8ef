#ifndef JUNCTRA_DELPTR_H
#define JUNCTRA_DELPTR_H

// Deletes what a list owns, one element at a time.
template <class T>
struct DeletePointer {
  void operator()(T* p) const { delete p; }
};

#endif  // JUNCTRA_DELPTR_H
