#ifndef JUNCTRA_TOOLS_LIB_FIGURES_QUEUE_SETTINGS_H
#define JUNCTRA_TOOLS_LIB_FIGURES_QUEUE_SETTINGS_H

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace junctra::tools {

// How the vehicles of one stream leave its stop line: one every saturation headway,
// 3600 / (saturation_flow * lanes) seconds, the first of a queue start_up_lost_time after
// its green began; an amber that ends a green serves until clearance_lost_time before its
// end. The defaults are the textbooks' usual values.
struct StreamQueueSettings {
  long long saturation_flow = 1900;  // vehicles per hour of green, per lane
  long long lanes = 1;
  double start_up_lost_time = 2.0;   // seconds
  double clearance_lost_time = 2.0;  // seconds
};

// Per-stream values read from a CSV file: what a row sets, the rest left to the defaults.
struct StreamQueueRow {
  std::string stream;
  long long line = 0;
  bool has_saturation_flow = false, has_lanes = false, has_start_up = false, has_clearance = false;
  StreamQueueSettings values;
};

// The queue settings of a run: the same values for every stream, from the command line,
// and the rows of a per-stream file that override them.
struct QueueSettings {
  StreamQueueSettings defaults;
  std::string file;  // the per-stream file, empty when none is given
  std::vector<StreamQueueRow> rows;
};

// The ranges the values are read in.
constexpr long long kMostSaturationFlow = 100000;
constexpr long long kMostLanes = 100;
constexpr double kLongestLostTime = 3600;

// Adds --saturation-flow, --lanes, --start-up-lost-time, --clearance-lost-time and
// --queue-file to `app`, which write into *settings (it must outlive the parse), and
// returns them, for the rules a tool sets between them and its other options. The file is
// only named there: ReadQueueFile reads it.
std::vector<CLI::Option*> AddQueueOptions(CLI::App& app, QueueSettings* settings);

// The settings as they bear on the figures, in one text: the values for every stream and
// each row of the file with what it sets, whatever the file's layout. Two settings with the
// same text give the same figures.
std::string QueueSettingsText(const QueueSettings& settings);

// Reads settings->file, when one is named, into settings->rows: a CSV file with a header
// row naming `stream` and any of `lanes`, `saturation_flow`, `start_up_lost_time_s` and
// `clearance_lost_time_s`, in any order and case; an empty field keeps the default. False
// with *error ("FILE:LINE: error: ...") for a file that cannot be read, an unknown or
// repeated column, a value out of range or a stream listed twice.
bool ReadQueueFile(QueueSettings* settings, std::string* error);

// The settings of each of `streams`, in their order. False with *error at the first row
// whose stream is none of them, naming a stream that differs from it only in case or
// blanks when there is one.
bool StreamSettings(const QueueSettings& settings, const std::vector<std::string>& streams,
                    std::vector<StreamQueueSettings>* resolved, std::string* error);

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_FIGURES_QUEUE_SETTINGS_H
