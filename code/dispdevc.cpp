#include "dispdevc.h"

#include <charconv>
#include <cstring>
#include <iostream>

#include "emsg.h"

const ErrorMessageKey EMSG_NO_SIMULATION_OUTPUT("Cannot Write Simulation Output");

DisplayDevice* DisplayDevice::Create() { return new CharacterDisplayDevice; }

CharacterDisplayDevice::CharacterDisplayDevice() : f_length(0) {}

CharacterDisplayDevice::~CharacterDisplayDevice() {
  // A line that was started and never ended goes out with the stream's final flush.
  Pass();
}

void CharacterDisplayDevice::Send(const char* text, std::size_t length) {
  // A stream that failed once takes nothing more, as for any output through it.
  if (!std::cout) return;
  const std::streamsize size = static_cast<std::streamsize>(length);
  if (std::cout.rdbuf()->sputn(text, size) != size) std::cout.setstate(std::ios_base::badbit);
}

void CharacterDisplayDevice::Pass() {
  Send(f_line, f_length);
  f_length = 0;
}

void CharacterDisplayDevice::Put(const char* text, std::size_t length) {
  if (f_length + length > kLineCapacity) {
    Pass();
    if (length > kLineCapacity) {
      Send(text, length);
      return;
    }
  }
  std::memcpy(f_line + f_length, text, length);
  f_length += length;
}

void CharacterDisplayDevice::Put(const char* text) { Put(text, std::strlen(text)); }

void CharacterDisplayDevice::EndLine() {
  PutLiteral("\n");
  // Straight to the stream's buffer: the line is whole, so the formatting layer of the
  // stream has nothing to add. The flush makes it one write.
  Pass();
  if (std::cout && std::cout.rdbuf()->pubsync() != 0) std::cout.setstate(std::ios_base::badbit);
  // A run whose lines are not seen has no use going on: it ends at the first one lost.
  if (!std::cout) ErrorMessageAbort{EMSG_NO_SIMULATION_OUTPUT};
}

void CharacterDisplayDevice::DisplayTime(long long seconds) {
  // Right-aligned in at least four columns, as a width of 4 gives on a stream.
  const std::size_t kWidth = 4;
  char digits[24];
  const std::size_t length =
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, seconds).ptr - digits);
  char field[sizeof digits + kWidth + 3];
  const std::size_t pad = length < kWidth ? kWidth - length : 0;
  std::memset(field, ' ', pad);
  std::memcpy(field + pad, digits, length);
  std::memcpy(field + pad + length, " : ", 3);
  Put(field, pad + length + 3);
}

void CharacterDisplayDevice::DisplayString(String text) {
  Put(text.data());
  EndLine();
}

void CharacterDisplayDevice::DisplayPhase(String name) {
  Put(name.data());
  EndLine();
}

void CharacterDisplayDevice::DisplaySignalSetting(int flashing, SignalSetting::eFaceState state) {
  if (flashing) PutLiteral("Flashing ");
  switch (state) {
    case SignalSetting::ecGreen:
      PutLiteral("Green");
      break;
    case SignalSetting::ecAmber:
      PutLiteral("Amber");
      break;
    case SignalSetting::ecRed:
      PutLiteral("Red");
      break;
  }
}

void CharacterDisplayDevice::DisplayTrafficStream(String name, SignalSetting setting) {
  PutLiteral("\tTraffic Stream: ");
  Put(name.data());
  PutLiteral(" is ");
  setting.DisplayOn(this);
  EndLine();
}

void CharacterDisplayDevice::DisplayIntersection(const Intersection* /*ix*/) {}
