#ifndef JUNCTRA_SIGNAL_H
#define JUNCTRA_SIGNAL_H

#include <iosfwd>

class DisplayDevice;

// One indication of a signal face: a colour and whether it flashes. A plain value,
// compared with operator==. The six named settings are SignalFace::sf_red and its
// siblings (siglist.h).
class SignalSetting {
 public:
  enum eFaceState { ecGreen = 0, ecAmber = 1, ecRed = 2 };

  constexpr SignalSetting(eFaceState state, int flashing)
      : f_setting(state), f_flashing(flashing) {}

  eFaceState GetState() const { return f_setting; }
  int IsFlashing() const { return f_flashing; }

  // Hands the flashing flag and then the colour to the device's DisplaySignalSetting.
  void DisplayOn(DisplayDevice* device) const;

  friend int operator==(const SignalSetting& a, const SignalSetting& b);

 private:
  eFaceState f_setting;
  int f_flashing;
};

// 1 when colour and flashing flag both match: flashing green is not steady green.
int operator==(const SignalSetting& a, const SignalSetting& b);
inline int operator!=(const SignalSetting& a, const SignalSetting& b) { return !(a == b); }

// Reads one setting line: white space skipped, then the rest of the line. Case and blanks
// at both ends do not matter. "red", "amber" and "green" give the steady settings;
// "flash" or "flashing", blanks, then a colour word give that colour flashing. Any other
// line, or none at the end of the input, leaves `s` as the caller preset it.
std::istream& operator>>(std::istream& is, SignalSetting& s);

#endif  // JUNCTRA_SIGNAL_H
