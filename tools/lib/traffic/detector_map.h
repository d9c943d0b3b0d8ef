#ifndef JUNCTRA_TOOLS_LIB_TRAFFIC_DETECTOR_MAP_H
#define JUNCTRA_TOOLS_LIB_TRAFFIC_DETECTOR_MAP_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace junctra::tools {

// Which streams each detector channel of a controller feeds, read in one of two forms,
// told apart by their header (names matched without regard to case or surrounding blanks;
// other columns are ignored; a column named twice is an error):
//
//   a channel map: the columns `channel` and `stream`, one row per channel and stream;
//   a detector configuration as controllers export it: `Phase`, `Parameter` (the
//     channel) and `Function` (such as Advance or Presence), and optionally the device
//     (`DeviceId`, `SignalID` or `LocationIdentifier`). Each channel feeds the streams of
//     its phase: those a phase list names (a CSV file with the columns `phase` and
//     `stream`), or else the one named "Phase N".
//
// A channel may feed several streams and several channels one stream, but a channel is
// mapped to a stream once. Channels and phases are whole numbers from 0 to 4294967295,
// read in base 10 whatever zeros lead them ("010" is ten).

// One row of a detector map: detector channel `channel` feeds `stream`.
struct DetectorChannel {
  std::uint32_t channel = 0;
  std::string stream;
  long long line = 0;  // the row's line in the map (or in the phase list that names it)
};

// What to take of a detector configuration.
struct DetectorMapOptions {
  std::string phases;         // the phase list, or empty for "Phase N"
  bool signal_given = false;  // keep the rows of this device only
  std::string signal;
  std::vector<std::string> functions;  // the functions that count; empty for every one
  // The phase list serves more than the configuration (the streams of a controller's
  // phases, say), so that a channel map may come with one: it then names no channel's
  // stream.
  bool phases_elsewhere = false;
};

struct DetectorMap {
  std::vector<DetectorChannel> channels;
  bool is_configuration = false;
  // A configuration's rows dropped, by function (as the file spells it) and by device.
  std::map<std::string, long long> dropped_functions;
  long long other_devices = 0;
  long long rows = 0;  // a configuration's rows read
};

// One row of a phase list: phase `phase` serves `stream`.
struct PhaseStream {
  std::uint32_t phase = 0;
  std::string stream;
  long long line = 0;
};

// Reads the phase list at `path` (the columns `phase` and `stream`), in its order. False
// with *error set to "FILE:LINE: error: ..." at the first bad row: a missing or repeated
// column, a phase that is no whole number, a stream junctra could not read back, a phase
// given the same stream twice.
bool ReadPhaseList(const std::string& path, std::vector<PhaseStream>* list, std::string* error);

// Reads the map or configuration at `path`. False with *error set to "FILE:LINE: error:
// ..." at the first bad row: a missing or repeated column, a channel or phase that is no
// whole number, a stream junctra could not read back, a channel mapped to a stream twice,
// functions or a phase list for a channel map,
// a configuration of several devices without options.signal_given, no row of the device
// given, or no channel left.
bool ReadDetectorMap(const std::string& path, const DetectorMapOptions& options, DetectorMap* map,
                     std::string* error);

// "MAP: N detectors read: N kept, N of other functions (Presence: 3, ...)[, N of other
// devices]" for a configuration, without a line end; empty for a channel map.
std::string DetectorSummaryLine(const std::string& path, const DetectorMap& map, bool signal_given);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_TRAFFIC_DETECTOR_MAP_H
