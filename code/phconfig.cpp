/*
 * Reads one phase record in file order: name, mark, two times, then a setting for each stream. The
 * constructor sets the defaults, and a failed time read leaves them in place. Later steps still
 * run after a failure, so the stream's state is what tells success.
 */
#include "phconfig.h"

#include <climits>
#include <istream>

#include "jassert.h"
#include "siglist.h"
#include "ssetlist.h"
#include "trafflst.h"

PhaseConfiguration::PhaseConfiguration(TrafficStreamList* streams, Intersection* ix)
    : f_initial(0),
      f_min_green(30),
      f_min_amber(10),
      f_intersection(ix),
      f_stream_list(streams),
      f_setting_list(streams ? new SignalSettingList(streams->GetSize()) : nullptr) {}

PhaseConfiguration::~PhaseConfiguration() { delete f_setting_list; }

SignalSettingList* PhaseConfiguration::CreateSignalSettingList() const {
  JUNCTRA_ASSERT(f_setting_list);
  return new SignalSettingList(*f_setting_list);
}

std::istream& ReadMinimumTime(std::istream& is, long long* seconds) {
  long value = 0;
  if (!(is >> value)) return is;
  // Where long is 32 bits wide, the extraction above already fails on overflow and this test
  // cannot fire.
  if (value < INT_MIN || value > INT_MAX) {
    is.setstate(std::ios_base::failbit);
    return is;
  }
  *seconds = value;
  return is;
}

std::istream& ReadPhaseName(std::istream& is, String* name) { return SkipWhiteSpace(is) >> *name; }

std::istream& ReadInitialMark(std::istream& is, int* initial) {
  SkipWhiteSpace(is);
  const int next = is.peek();
  if (!(next >= '0' && next <= '9')) {
    is.get();
    *initial = 1;
    is.ignore(999, '\n');
  }
  return is;
}

std::istream& operator>>(std::istream& is, PhaseConfiguration& pc) {
  // Without a stream list the constructor made no setting list either, so this covers both.
  JUNCTRA_ASSERT(pc.f_stream_list);
  // A leading 0x means hexadecimal and a leading 0 octal, as in the file's numbers.
  is.unsetf(std::ios_base::basefield);
  ReadPhaseName(is, &pc.f_name);
  ReadInitialMark(is, &pc.f_initial);
  ReadMinimumTime(is, &pc.f_min_green);
  ReadMinimumTime(is, &pc.f_min_amber);

  const unsigned int streams = pc.f_stream_list->GetSize();
  for (unsigned int i = 0; i < streams; ++i) {
    SignalSetting setting = SignalFace::sf_red;
    is >> setting;
    // Whatever a failed read left in setting, red is appended, so the list still gains one entry
    // per stream.
    if (!is) setting = SignalFace::sf_red;
    pc.f_setting_list->Append(setting);
  }
  return is;
}
