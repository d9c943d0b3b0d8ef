/*
 * Skips white space, then leaves the name to String's extraction operator.
 */
#include "tsconfig.h"

#include <istream>

std::istream& operator>>(std::istream& is, TrafficStreamConfiguration& c) {
  if (!is) return is;
  return SkipWhiteSpace(is) >> c.f_name;
}
