#ifndef JUNCTRA_PHCONFIG_H
#define JUNCTRA_PHCONFIG_H

#include <iosfwd>

#include "rfstring.h"

class Intersection;
class SignalSettingList;
class TrafficStreamList;

// The parsed phase record of the configuration file. It owns its settings, one per
// stream of the borrowed stream list, and lives only while its phase is built.
class PhaseConfiguration {
 public:
  PhaseConfiguration(TrafficStreamList* streams, Intersection* ix);
  ~PhaseConfiguration();
  PhaseConfiguration(const PhaseConfiguration&) = delete;
  PhaseConfiguration& operator=(const PhaseConfiguration&) = delete;

  // A new copy of the settings; the caller owns it.
  SignalSettingList* CreateSignalSettingList() const;
  TrafficStreamList* GetTrafficStreamList() const { return f_stream_list; }
  long long GetMinGreen() const { return f_min_green; }
  long long GetMinAmber() const { return f_min_amber; }
  Intersection* GetIntersection() const { return f_intersection; }
  String GetName() const { return f_name; }
  int IsInitial() const { return f_initial; }

  // Reads a phase record: a name line; an optional initial-marker line (any line whose
  // first character is not a digit); the minimum green and amber times as number
  // tokens (0x hex, leading 0 octal, signed 32-bit); then one setting line per stream.
  // A setting is appended for every stream even when reading fails. Bad input only
  // leaves the stream failed; the loader judges the section by that.
  friend std::istream& operator>>(std::istream& is, PhaseConfiguration& pc);

 private:
  int f_initial;
  long long f_min_green;
  long long f_min_amber;
  String f_name;
  Intersection* f_intersection;
  TrafficStreamList* f_stream_list;
  SignalSettingList* f_setting_list;
};

// The steps of reading a phase record, in the order operator>> takes them, for a reader
// that must know where each part of the record lies.

// The name line: white space and blank lines skipped, then the rest of the line, at most
// 79 characters.
std::istream& ReadPhaseName(std::istream& is, String* name);

// Skips white space; when the next character is not a digit, that line is the initial
// mark: its first character and at most 999 more, up to and including the line feed, are
// consumed and *initial becomes 1. Otherwise *initial is left as it was.
std::istream& ReadInitialMark(std::istream& is, int* initial);

// Reads a number token of the configuration file into a signed 32-bit range, in the
// base its prefix gives; a value outside the range fails the stream.
std::istream& ReadMinimumTime(std::istream& is, long long* seconds);

#endif  // JUNCTRA_PHCONFIG_H
