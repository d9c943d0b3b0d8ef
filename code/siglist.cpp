#include "siglist.h"

#include <iostream>

#include "jassert.h"

SignalFaceList::SignalFaceList(TrafficStream* stream, TrafficStreamConfiguration& /*record*/)
    : f_stream(stream) {}

void SignalFaceList::AttachTo(TrafficStream* stream) {
  JUNCTRA_ASSERT(!f_stream);
  f_stream = stream;
}

void SignalFaceList::SetTo(const SignalSetting& setting) {
  if (!f_stream) std::cout << "NULL TRAFFIC STREAM";
  f_signal_face.SetTo(setting);
}
