#ifndef JUNCTRA_TSCONFIG_H
#define JUNCTRA_TSCONFIG_H

#include <iosfwd>

#include "rfstring.h"

// The parsed stream record of the configuration file: the stream's name, which is also
// the name its detector answers to in the scenario. Lives only while its stream is built.
class TrafficStreamConfiguration {
 public:
  TrafficStreamConfiguration() {}

  String GetName() const { return f_name; }

  // Reads a name line: white space and blank lines skipped, then the rest of the line,
  // at most 79 characters, trailing blanks included. On a failed input nothing is read.
  friend std::istream& operator>>(std::istream& is, TrafficStreamConfiguration& c);

 private:
  String f_name;
};

#endif  // JUNCTRA_TSCONFIG_H
