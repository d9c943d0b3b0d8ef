/*
 * Keeps the settings in a vector on the heap that the list owns. Clear deletes the vector itself
 * and not just its elements, so a cleared list fails the assertion in Append and the accessors
 * instead of looking empty.
 */
#include "ssetlist.h"

#include <algorithm>

#include "jassert.h"

SignalSettingList::SignalSettingList(unsigned int count)
    : f_vector(new std::vector<SignalSetting>) {
  f_vector->reserve(count);
}

// SignalSetting has no default constructor, so the new vector is first filled with steady red and
// then overwritten. The source must still have its storage.
SignalSettingList::SignalSettingList(const SignalSettingList& other)
    : f_vector(
          new std::vector<SignalSetting>(other.GetSize(), SignalSetting(SignalSetting::ecRed, 0))) {
  std::copy(other.Begin(), other.End(), f_vector->begin());
}

void SignalSettingList::Clear() {
  delete f_vector;
  // The null makes a second Clear, such as the destructor's, do nothing.
  f_vector = nullptr;
}

void SignalSettingList::Append(const SignalSetting& setting) {
  JUNCTRA_ASSERT(f_vector);
  f_vector->push_back(setting);
}

unsigned int SignalSettingList::GetSize() const {
  JUNCTRA_ASSERT(f_vector);
  return static_cast<unsigned int>(f_vector->size());
}

SignalSetting* SignalSettingList::Begin() {
  JUNCTRA_ASSERT(f_vector);
  return f_vector->data();
}

SignalSetting* SignalSettingList::End() {
  JUNCTRA_ASSERT(f_vector);
  return f_vector->data() + f_vector->size();
}

const SignalSetting* SignalSettingList::Begin() const {
  JUNCTRA_ASSERT(f_vector);
  return f_vector->data();
}

const SignalSetting* SignalSettingList::End() const {
  JUNCTRA_ASSERT(f_vector);
  return f_vector->data() + f_vector->size();
}
