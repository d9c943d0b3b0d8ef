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

// Reads a number token of the configuration file into a signed 32-bit range, in the
// base its prefix gives; a value outside the range fails the stream.
std::istream& ReadMinimumTime(std::istream& is, long long* seconds);

#endif  // JUNCTRA_PHCONFIG_H
