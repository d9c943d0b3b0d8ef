#include "dispdevc.h"

#include <iomanip>
#include <iostream>

DisplayDevice* DisplayDevice::Create() { return new CharacterDisplayDevice; }

void CharacterDisplayDevice::DisplayTime(long long seconds) {
  std::cout << std::setw(4) << seconds << " : ";
}

void CharacterDisplayDevice::DisplayString(String text) { std::cout << text << std::endl; }

void CharacterDisplayDevice::DisplayPhase(String name) { std::cout << name << std::endl; }

void CharacterDisplayDevice::DisplaySignalSetting(int flashing, SignalSetting::eFaceState state) {
  if (flashing) std::cout << "Flashing ";
  switch (state) {
    case SignalSetting::ecGreen:
      std::cout << "Green";
      break;
    case SignalSetting::ecAmber:
      std::cout << "Amber";
      break;
    case SignalSetting::ecRed:
      std::cout << "Red";
      break;
  }
}

void CharacterDisplayDevice::DisplayTrafficStream(String name, SignalSetting setting) {
  std::cout << "\tTraffic Stream: " << name << " is ";
  setting.DisplayOn(this);
  std::cout << std::endl;
}

void CharacterDisplayDevice::DisplayIntersection(const Intersection* /*ix*/) {}
