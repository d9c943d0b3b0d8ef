#include "dispdevc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>

#include <cerrno>
#define JUNCTRA_POSIX_WRITE 1
#else
#include <cstdio>
#endif

#include "emsg.h"
#include "outfmt.h"

const ErrorMessageKey EMSG_NO_SIMULATION_OUTPUT("Cannot Write Simulation Output");

DisplayDevice* DisplayDevice::Create() { return new CharacterDisplayDevice; }

namespace {

#if JUNCTRA_POSIX_WRITE
bool WriteDescriptor(int descriptor, const char* text, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(descriptor, text, length);
    if (written < 0 && errno == EINTR) continue;
    // A write that takes nothing would be tried for ever.
    if (written <= 0) return false;
    text += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}
#else
// Without POSIX write, standard output is C's stdout, flushed so that the line is out.
bool WriteDescriptor(int descriptor, const char* text, std::size_t length) {
  if (descriptor != 1) return false;
  return std::fwrite(text, 1, length, stdout) == length && std::fflush(stdout) == 0;
}
#endif

}  // namespace

bool OutputSink::Write(const char* text, std::size_t length) const {
  if (f_callback) return f_callback(f_context, text, length);
  return WriteDescriptor(f_descriptor, text, length);
}

// Constant-initialised, so it is in place before any static constructor could draw.
OutputSink CharacterDisplayDevice::sf_sink(1);

OutputSink CharacterDisplayDevice::Redirect(const OutputSink& sink) {
  const OutputSink replaced = sf_sink;
  sf_sink = sink;
  return replaced;
}

void CharacterDisplayDevice::WriteUnformatted(const char* text, std::size_t length) {
  Send(text, length);
}

CharacterDisplayDevice::CharacterDisplayDevice()
    : f_line(new char[kLineCapacity]), f_capacity(kLineCapacity), f_length(0) {}

CharacterDisplayDevice::~CharacterDisplayDevice() {
  // No exception may leave a destructor; the run is over in any case.
  if (f_length > 0) sf_sink.Write(f_line.get(), f_length);
}

void CharacterDisplayDevice::Grow(std::size_t length) {
  const std::size_t capacity = std::max(2 * f_capacity, f_length + length);
  std::unique_ptr<char[]> line(new char[capacity]);
  std::memcpy(line.get(), f_line.get(), f_length);
  f_line = std::move(line);
  f_capacity = capacity;
}

void CharacterDisplayDevice::Send(const char* text, std::size_t length) {
  if (!sf_sink.Write(text, length)) Refused();
}

void CharacterDisplayDevice::Refused() {
  // A run whose lines are not seen has no use going on: it ends at the first one lost.
  ErrorMessageAbort{EMSG_NO_SIMULATION_OUTPUT};
  // ErrorMessageAbort never returns; this says so to the compiler.
  std::abort();
}

void CharacterDisplayDevice::EndLine() {
  PutLiteral("\n");
  const std::size_t length = f_length;
  // Emptied either way, keeping its room: a refused line is not written again when the
  // device goes.
  f_length = 0;
  if (!sf_sink.Write(f_line.get(), length)) Refused();
}

void CharacterDisplayDevice::DisplayTime(long long seconds) {
  // Built from its end: the separator, the digits, a sign, then blanks up to the width,
  // right-aligned as a width of kTimeWidth gives on a stream.
  const std::size_t kSeparator = outfmt::Length(outfmt::kTimeSeparator);
  char field[24 + outfmt::kTimeWidth + kSeparator];
  char* const end = field + sizeof field;
  char* start = end - kSeparator;
  std::memcpy(start, outfmt::kTimeSeparator, kSeparator);
  // The magnitude as unsigned, so that the most negative time has one too.
  unsigned long long magnitude = static_cast<unsigned long long>(seconds);
  if (seconds < 0) magnitude = 0 - magnitude;
  do {
    *--start = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (seconds < 0) *--start = '-';
  while (end - start < static_cast<std::ptrdiff_t>(outfmt::kTimeWidth + kSeparator)) *--start = ' ';
  Put(start, static_cast<std::size_t>(end - start));
}

void CharacterDisplayDevice::DisplayString(const String& text) {
  Put(text.data());
  EndLine();
}

void CharacterDisplayDevice::DisplayPhase(const String& name) {
  Put(name.data());
  EndLine();
}

void CharacterDisplayDevice::DisplaySignalSetting(int flashing, SignalSetting::eFaceState state) {
  if (flashing) PutLiteral(outfmt::kFlashing);
  switch (state) {
    case SignalSetting::ecGreen:
      PutLiteral(outfmt::kGreen);
      break;
    case SignalSetting::ecAmber:
      PutLiteral(outfmt::kAmber);
      break;
    case SignalSetting::ecRed:
      PutLiteral(outfmt::kRed);
      break;
  }
}

void CharacterDisplayDevice::DisplayTrafficStream(const String& name,
                                                  const SignalSetting& setting) {
  PutLiteral(outfmt::kStreamPrefix);
  Put(name.data());
  PutLiteral(outfmt::kStreamIs);
  setting.DisplayOn(this);
  EndLine();
}

void CharacterDisplayDevice::DisplayIgnoredRequest() {
  PutLiteral(outfmt::kNotice);
  EndLine();
}

void CharacterDisplayDevice::DisplayIntersection(const Intersection* /*ix*/) {}
