#include "dispdevc.h"

#include <charconv>
#include <cstring>
#include <iostream>

DisplayDevice* DisplayDevice::Create() { return new CharacterDisplayDevice; }

CharacterDisplayDevice::CharacterDisplayDevice() { f_line.reserve(128); }

CharacterDisplayDevice::~CharacterDisplayDevice() {
  // A line without its end has nothing after it to wait for.
  if (!f_line.empty()) std::cout.write(f_line.data(), static_cast<std::streamsize>(f_line.size()));
}

void CharacterDisplayDevice::Put(const char* text) { f_line.append(text); }

void CharacterDisplayDevice::EndLine() {
  f_line.push_back('\n');
  // A stream that failed once writes nothing more, as for any output through it.
  if (!std::cout) {
    f_line.clear();
    return;
  }
  // Straight to the stream's buffer: the line is whole, so the formatting layer of the
  // stream has nothing to add.
  std::streambuf* out = std::cout.rdbuf();
  const std::streamsize size = static_cast<std::streamsize>(f_line.size());
  if (out->sputn(f_line.data(), size) != size || out->pubsync() != 0) {
    std::cout.setstate(std::ios_base::badbit);
  }
  f_line.clear();
}

void CharacterDisplayDevice::DisplayTime(long long seconds) {
  // Right-aligned in at least four columns, as a width of 4 gives on a stream.
  const int kWidth = 4;
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, seconds).ptr;
  const int length = static_cast<int>(end - digits);
  if (length < kWidth) f_line.append(kWidth - length, ' ');
  f_line.append(digits, static_cast<std::size_t>(length));
  Put(" : ");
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
  if (flashing) Put("Flashing ");
  switch (state) {
    case SignalSetting::ecGreen:
      Put("Green");
      break;
    case SignalSetting::ecAmber:
      Put("Amber");
      break;
    case SignalSetting::ecRed:
      Put("Red");
      break;
  }
}

void CharacterDisplayDevice::DisplayTrafficStream(String name, SignalSetting setting) {
  Put("\tTraffic Stream: ");
  Put(name.data());
  Put(" is ");
  setting.DisplayOn(this);
  EndLine();
}

void CharacterDisplayDevice::DisplayIntersection(const Intersection* /*ix*/) {}
