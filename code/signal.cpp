/*
 * Turns a line of scenario or configuration text into a colour and a flashing flag, and passes
 * such a pair to a display device. The extraction operator lowers and trims the line in a local
 * buffer, tries it as a bare colour word, then as a flashing prefix followed by one. The helpers
 * work on index ranges, because the trimmed text has no terminating null.
 */
#include "signal.h"

#include <istream>

#include "dispdevc.h"
#include "rfstring.h"
#include "siglist.h"

const SignalSetting SignalFace::sf_red(SignalSetting::ecRed, 0);
const SignalSetting SignalFace::sf_amber(SignalSetting::ecAmber, 0);
const SignalSetting SignalFace::sf_green(SignalSetting::ecGreen, 0);
const SignalSetting SignalFace::sf_flash_red(SignalSetting::ecRed, 1);
const SignalSetting SignalFace::sf_flash_amber(SignalSetting::ecAmber, 1);
const SignalSetting SignalFace::sf_flash_green(SignalSetting::ecGreen, 1);

int operator==(const SignalSetting& a, const SignalSetting& b) {
  return a.f_setting == b.f_setting && a.f_flashing == b.f_flashing;
}

void SignalSetting::DisplayOn(DisplayDevice* device) const {
  device->DisplaySignalSetting(f_flashing, f_setting);
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Matches the colour word that fills text[begin, end) exactly.
bool MatchColour(const char* text, int begin, int end, SignalSetting::eFaceState* state) {
  static const struct {
    const char* word;
    SignalSetting::eFaceState state;
  } kColours[] = {{"red", SignalSetting::ecRed},
                  {"amber", SignalSetting::ecAmber},
                  {"green", SignalSetting::ecGreen}};
  for (const auto& colour : kColours) {
    int i = 0;
    while (colour.word[i] && begin + i < end && text[begin + i] == colour.word[i]) ++i;
    // Both the word and the range must be used up: "re" stops before the end of "red", and "redd"
    // leaves a character over, so neither matches.
    if (!colour.word[i] && begin + i == end) {
      *state = colour.state;
      return true;
    }
  }
  return false;
}

// The flashing prefix "flash" or "flashing" followed by at least one blank; returns the
// position after the blanks, or -1 when the line has no such prefix.
int SkipFlashPrefix(const char* text, int end) {
  static const char kFlash[] = "flash";
  int i = 0;
  while (kFlash[i] && i < end && text[i] == kFlash[i]) ++i;
  if (kFlash[i]) return -1;
  static const char kIng[] = "ing";
  int j = 0;
  while (kIng[j] && i + j < end && text[i + j] == kIng[j]) ++j;
  // A partial "ing" is not consumed: "flashin red" leaves i at 5, on the second "i", and the blank
  // test below rejects it. "flashing red" moves i from 5 to 8, and the result is 9, where "red"
  // starts.
  if (!kIng[j]) i += j;
  if (i >= end || !IsBlank(text[i])) return -1;
  while (i < end && IsBlank(text[i])) ++i;
  return i;
}

}  // namespace

std::istream& operator>>(std::istream& is, SignalSetting& s) {
  // Read into a buffer of its own: a phase record has a setting line for every stream.
  char line[kMaxLineRead + 1];
  if (!ReadLine(SkipWhiteSpace(is), line)) return is;
  char text[kMaxLineRead + 1];
  int end = 0;
  // The bound keeps writes inside text, and end, not a null, marks where the text stops.
  for (const char* c = line; *c && end < kMaxLineRead; ++c) text[end++] = Lower(*c);
  while (end > 0 && IsBlank(text[end - 1])) --end;
  int begin = 0;
  while (begin < end && IsBlank(text[begin])) ++begin;

  SignalSetting::eFaceState state;
  if (MatchColour(text + begin, 0, end - begin, &state)) {
    s = SignalSetting(state, 0);
    return is;
  }
  int colour = SkipFlashPrefix(text + begin, end - begin);
  // The colour must run to the end of the trimmed line, so "flash red now" leaves s as it was.
  if (colour >= 0 && MatchColour(text + begin, colour, end - begin, &state)) {
    s = SignalSetting(state, 1);
  }
  return is;
}
