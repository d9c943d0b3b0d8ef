#include "tsconfig.h"

#include <istream>

std::istream& operator>>(std::istream& is, TrafficStreamConfiguration& c) {
  if (!is) return is;
  return is >> std::ws >> c.f_name;
}
