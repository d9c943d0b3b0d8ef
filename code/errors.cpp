#include "errors.h"

#include <iostream>

FatalException ExTerminate;

void ErrorMessageKey::Display() const {
  std::cerr << msg << '\n';
  std::cerr.flush();
}

void ErrorMessageKey::Throw(Exception& e) const { throw Exception(e); }

ErrorMessage::ErrorMessage(const ErrorMessageKey& key) { key.Display(); }

ErrorMessageAbort::ErrorMessageAbort(const ErrorMessageKey& key) {
  key.Display();
  key.Throw(ExTerminate);
}
