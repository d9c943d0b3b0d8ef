#include "dispdevc.h"

#include <cstdlib>
#include <cstring>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/stat.h>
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

// A regular file, or a character device that is not a terminal: nobody reads it line by
// line as the run goes.
bool NobodyWatches(int descriptor) {
  struct stat status;
  if (::fstat(descriptor, &status) != 0) return false;
  if (S_ISREG(status.st_mode)) return true;
  return S_ISCHR(status.st_mode) && !::isatty(descriptor);
}
#else
// Without POSIX write, standard output is C's stdout, flushed so that the line is out.
bool WriteDescriptor(int descriptor, const char* text, std::size_t length) {
  if (descriptor != 1) return false;
  return std::fwrite(text, 1, length, stdout) == length && std::fflush(stdout) == 0;
}

// Without POSIX there is no telling what standard output is: lines, as a terminal takes.
bool NobodyWatches(int) { return false; }
#endif

// Room for any time field: the digits of a 64-bit number with its sign, the blanks of the
// narrowest field, the separator.
constexpr std::size_t kTimeFieldSize =
    24 + outfmt::kTimeWidth + outfmt::Length(outfmt::kTimeSeparator);

// Writes the time field of `seconds` at the start of `field`, which holds kTimeFieldSize
// characters; returns its length.
std::size_t FormatTime(long long seconds, char* field) {
  // Built from its end: the separator, the digits, a sign, then blanks up to the width,
  // right-aligned as a width of kTimeWidth gives on a stream.
  const std::size_t kSeparator = outfmt::Length(outfmt::kTimeSeparator);
  char* const end = field + kTimeFieldSize;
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
  const std::size_t length = static_cast<std::size_t>(end - start);
  std::memmove(field, start, length);
  return length;
}

}  // namespace

bool OutputSink::Write(const char* text, std::size_t length) const {
  if (f_callback) return f_callback(f_context, text, length);
  return WriteDescriptor(f_descriptor, text, length);
}

bool OutputSink::GathersBlocks() const {
  switch (f_delivery) {
    case kLineByLine:
      return false;
    case kInBlocks:
      return true;
    case kByDescriptor:
      break;
  }
  return !f_callback && NobodyWatches(f_descriptor);
}

// All constant-initialised, so they are in place before any static constructor could
// draw, and never destroyed, so a device that goes in the static teardown still finds
// them.
char CharacterDisplayDevice::sf_buffer[kBlockSize];
std::size_t CharacterDisplayDevice::sf_length = 0;
CharacterDisplayDevice::DeliveryKnown CharacterDisplayDevice::sf_delivery = kUnknown;
OutputSink CharacterDisplayDevice::sf_sink(1);

OutputSink CharacterDisplayDevice::Redirect(const OutputSink& sink) {
  WriteHeld();
  const OutputSink replaced = sf_sink;
  sf_sink = sink;
  sf_delivery = kUnknown;
  return replaced;
}

void CharacterDisplayDevice::WriteUnformatted(const char* text, std::size_t length) {
  Put(text, length);
  if (!InBlocks()) Flush();
}

void CharacterDisplayDevice::Flush() {
  if (!WriteHeld()) Refused();
}

bool CharacterDisplayDevice::TryFlush() { return WriteHeld(); }

CharacterDisplayDevice::~CharacterDisplayDevice() { WriteHeld(); }

bool CharacterDisplayDevice::InBlocks() {
  if (sf_delivery == kUnknown) sf_delivery = sf_sink.GathersBlocks() ? kBlocks : kLines;
  return sf_delivery == kBlocks;
}

bool CharacterDisplayDevice::WriteHeld() {
  const std::size_t length = sf_length;
  // Emptied either way: refused bytes are not written again, by the message that ends
  // the run or by a device that goes.
  sf_length = 0;
  return length == 0 || sf_sink.Write(sf_buffer, length);
}

void CharacterDisplayDevice::Spill(const char* text, std::size_t length) {
  while (length > kBlockSize - sf_length) {
    const std::size_t room = kBlockSize - sf_length;
    std::memcpy(sf_buffer + sf_length, text, room);
    sf_length = kBlockSize;
    Flush();
    text += room;
    length -= room;
  }
  std::memcpy(sf_buffer + sf_length, text, length);
  sf_length += length;
}

void CharacterDisplayDevice::LineEnded() {
  if (!InBlocks()) Flush();
}

void CharacterDisplayDevice::Refused() {
  // A run whose lines are not seen has no use going on: it ends at the first write lost.
  ErrorMessageAbort{EMSG_NO_SIMULATION_OUTPUT};
  // ErrorMessageAbort never returns; this says so to the compiler.
  std::abort();
}

void CharacterDisplayDevice::DisplayTime(long long seconds) {
  // Runs of lines carry one time (every detection of an interval carries its start), so
  // the field of the last time drawn is kept and used again.
  static long long last_seconds = 0;
  static char last_field[kTimeFieldSize] = "   0 : ";
  static std::size_t last_length = outfmt::kTimeWidth + outfmt::Length(outfmt::kTimeSeparator);
  if (seconds != last_seconds) {
    last_length = FormatTime(seconds, last_field);
    last_seconds = seconds;
  }
  Put(last_field, last_length);
}

void CharacterDisplayDevice::DisplayString(const String& text) {
  Put(text.data(), text.length());
  EndLine();
}

void CharacterDisplayDevice::DisplayPhase(const String& name) {
  Put(name.data(), name.length());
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
  Put(name.data(), name.length());
  PutLiteral(outfmt::kStreamIs);
  setting.DisplayOn(this);
  EndLine();
}

void CharacterDisplayDevice::DisplayIgnoredRequest() {
  PutLiteral(outfmt::kNotice);
  EndLine();
}

void CharacterDisplayDevice::DisplayIntersection(const Intersection* /*ix*/) {}
