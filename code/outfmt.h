#ifndef JUNCTRA_OUTFMT_H
#define JUNCTRA_OUTFMT_H

#include <cstddef>

// The texts and layout of junctra's standard output, in one place: the console device
// writes its lines from these, and the companion tools parse a run with the same ones,
// so that the writer and the reader cannot drift apart.
//
//   "   0 : Main green"                              a phase heading
//   "\tTraffic Stream: Main Street is Green"         one line per stream under it
//   "   0 : Vehicle Waiting on Side Street"          a detection
//   "\tStream is already active -- ignoring request" a detection on a moving stream
namespace outfmt {

// A time stamp: the simulated second right-aligned in at least kTimeWidth columns
// (padded with blanks), then kTimeSeparator, then the phase name or the text.
constexpr std::size_t kTimeWidth = 4;
constexpr char kTimeSeparator[] = " : ";

// A stream line: kStreamPrefix, the name, kStreamIs, the setting's words.
constexpr char kStreamPrefix[] = "\tTraffic Stream: ";
constexpr char kStreamIs[] = " is ";

// The words of a setting: kFlashing before the colour when it flashes.
constexpr char kFlashing[] = "Flashing ";
constexpr char kGreen[] = "Green";
constexpr char kAmber[] = "Amber";
constexpr char kRed[] = "Red";

// The text of a time-stamped detection line: kDetection and the detector's name.
constexpr char kDetection[] = "Vehicle Waiting on ";

// A detection on a stream that is moving: this line, with no time stamp.
constexpr char kNotice[] = "\tStream is already active -- ignoring request";

// Written when a signal face is set that belongs to no stream, without a line end.
constexpr char kNullStream[] = "NULL TRAFFIC STREAM";

// The length of one of the texts above, without its NUL.
template <std::size_t N>
constexpr std::size_t Length(const char (&)[N]) {
  return N - 1;
}

}  // namespace outfmt

#endif  // JUNCTRA_OUTFMT_H
