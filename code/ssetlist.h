#ifndef JUNCTRA_SSETLIST_H
#define JUNCTRA_SSETLIST_H

#include <vector>

#include "signal.h"

// The settings of one phase, one per traffic stream: element i is for stream i of the
// intersection's stream list. Phases walk it side by side with the streams.
class SignalSettingList {
 public:
  // An empty list with room for `count` settings (the number of streams).
  explicit SignalSettingList(unsigned int count);
  // An equal list with storage of its own.
  SignalSettingList(const SignalSettingList& other);
  SignalSettingList& operator=(const SignalSettingList&) = delete;
  ~SignalSettingList() { Clear(); }

  void Clear();
  void Append(const SignalSetting& setting);

  // All of these assert that the list still has its storage.
  unsigned int GetSize() const;
  SignalSetting* Begin();
  SignalSetting* End();
  const SignalSetting* Begin() const;
  const SignalSetting* End() const;

 private:
  std::vector<SignalSetting>* f_vector;
};

#endif  // JUNCTRA_SSETLIST_H
