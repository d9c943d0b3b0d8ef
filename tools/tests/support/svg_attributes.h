#ifndef JUNCTRA_TOOLS_TESTS_SUPPORT_SVG_ATTRIBUTES_H
#define JUNCTRA_TOOLS_TESTS_SUPPORT_SVG_ATTRIBUTES_H

#include <string>

namespace junctra::tools {

// Drawings read as text: the attributes of the element that starts at `element` of `svg`.

// The value of the attribute `name`, or "" when the element has none.
inline std::string AttributeOf(const std::string& svg, std::size_t element,
                               const std::string& name) {
  const std::size_t element_end = svg.find('>', element);
  const std::size_t at = svg.find(" " + name + "=\"", element);
  if (at == std::string::npos || at > element_end) return "";
  const std::size_t value = at + name.size() + 3;
  return svg.substr(value, svg.find('"', value) - value);
}

// The same as a number, 0 when the element has none.
inline double NumberOf(const std::string& svg, std::size_t element, const std::string& name) {
  return std::stod("0" + AttributeOf(svg, element, name));
}

// A drawing of a run's time scale, from its root's data- attributes: from a second of the
// run to a pixel of the plot and back.
struct TimeScale {
  explicit TimeScale(const std::string& svg)
      : start(NumberOf(svg, svg.find("<svg "), "data-start")),
        left(NumberOf(svg, svg.find("<svg "), "data-plot-left")),
        scale(NumberOf(svg, svg.find("<svg "), "data-pixels-per-second")) {}
  double X(double seconds) const { return left + (seconds - start) * scale; }
  double Seconds(double x) const { return start + (x - left) / scale; }

  double start;  // the second at the plot's left edge
  double left;
  double scale;  // pixels a second
};

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_TESTS_SUPPORT_SVG_ATTRIBUTES_H
