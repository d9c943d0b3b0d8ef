#ifndef JUNCTRA_ERRORS_H
#define JUNCTRA_ERRORS_H

#include "rfstring.h"

// Errors in the program's input are reported through message keys: global objects that
// each carry one fixed text. Raising one writes its text as a line on standard error and
// throws an Exception that only main catches, so the run ends there with status 3.
// Broken internal invariants are assertions instead (jassert.h).

// The type of every exception the program throws.
class Exception {};

// The kind of exception that stands for an error that ends the run.
class FatalException : public Exception {};

// The one FatalException object, handed to ErrorMessageKey::Throw by ErrorMessageAbort.
extern FatalException ExTerminate;

class ErrorMessageKey {
 public:
  explicit ErrorMessageKey(const char* text) : msg(text) {}
  explicit ErrorMessageKey(const String& text) : msg(text) {}

  // Writes the text and a line end to standard error, and flushes it, after what the
  // console device holds back of standard output (CharacterDisplayDevice::Flush); when
  // standard output refuses that, the run ends there with that failure's message.
  void Display() const;
  const String& GetText() const { return msg; }
  // Throws a copy of `e` whose type is Exception itself, whatever `e` is.
  [[noreturn]] void Throw(Exception& e) const;

 private:
  String msg;
};

// Constructing one reports the key's message; the caller goes on.
class ErrorMessage {
 public:
  explicit ErrorMessage(const ErrorMessageKey& key);
};

// Constructing one reports the key's message and throws: it never returns. Written as
// the construction of an unnamed object at the place where the error is found.
class ErrorMessageAbort {
 public:
  [[noreturn]] explicit ErrorMessageAbort(const ErrorMessageKey& key);
};

#endif  // JUNCTRA_ERRORS_H
