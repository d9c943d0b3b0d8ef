/*
 * Holds a stream's single face: AttachTo supplies the stream to a holder created without one, and
 * SetTo reports a missing stream yet still sets the face.
 */
#include "siglist.h"

#include "dispdevc.h"
#include "jassert.h"
#include "outfmt.h"

SignalFaceList::SignalFaceList(TrafficStream* stream, TrafficStreamConfiguration& /*record*/)
    : f_stream(stream) {}

void SignalFaceList::AttachTo(TrafficStream* stream) {
  JUNCTRA_ASSERT(!f_stream);
  f_stream = stream;
}

void SignalFaceList::SetTo(const SignalSetting& setting) {
  if (!f_stream) {
    CharacterDisplayDevice::WriteUnformatted(outfmt::kNullStream,
                                             outfmt::Length(outfmt::kNullStream));
  }
  f_signal_face.SetTo(setting);
}
