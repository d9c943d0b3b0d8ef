#ifndef JUNCTRA_SIGLIST_H
#define JUNCTRA_SIGLIST_H

#include "signal.h"

class TrafficStream;
class TrafficStreamConfiguration;

// The indication one signal face shows; steady red when created. The six named settings
// are the reference values the whole system compares with.
class SignalFace {
 public:
  SignalFace() : f_setting(sf_red) {}

  void SetTo(const SignalSetting& setting) { f_setting = setting; }
  // Everything but steady red is active, flashing red included.
  int IsActive() const { return !(f_setting == sf_red); }
  SignalSetting GetSignalState() const { return f_setting; }

  static const SignalSetting sf_red;
  static const SignalSetting sf_amber;
  static const SignalSetting sf_green;
  static const SignalSetting sf_flash_red;
  static const SignalSetting sf_flash_amber;
  static const SignalSetting sf_flash_green;

 private:
  SignalSetting f_setting;
};

// The face holder of one traffic stream: exactly one face. Created and deleted by its
// stream, never copied.
class SignalFaceList {
 public:
  // The record is not consulted: every stream has one face, starting at steady red.
  SignalFaceList(TrafficStream* stream, TrafficStreamConfiguration& record);
  SignalFaceList(const SignalFaceList&) = delete;
  SignalFaceList& operator=(const SignalFaceList&) = delete;

  // Asserts that no stream is attached yet.
  void AttachTo(TrafficStream* stream);
  // Sets the face. A holder without a stream first writes "NULL TRAFFIC STREAM" to
  // standard output, without a line end, as a diagnostic.
  void SetTo(const SignalSetting& setting);
  int IsActive() const { return f_signal_face.IsActive(); }
  SignalSetting GetSignalState() const { return f_signal_face.GetSignalState(); }

 private:
  TrafficStream* f_stream;
  SignalFace f_signal_face;
};

#endif  // JUNCTRA_SIGLIST_H
