#include "errors.h"

#include <iostream>

#include "dispdevc.h"

FatalException ExTerminate;

void ErrorMessageKey::Display() const {
  // What the run drew goes out first, so that it stays before the message, also when
  // both streams go to one file. When standard output refuses it, that is the run's
  // first failure: its message is written in place of this one, and the run ends there.
  CharacterDisplayDevice::Flush();
  std::cerr << msg << '\n';
  std::cerr.flush();
}

void ErrorMessageKey::Throw(Exception& e) const { throw Exception(e); }

ErrorMessage::ErrorMessage(const ErrorMessageKey& key) { key.Display(); }

ErrorMessageAbort::ErrorMessageAbort(const ErrorMessageKey& key) {
  key.Display();
  key.Throw(ExTerminate);
}
