#ifndef JUNCTRA_TOOLS_LIB_TEXT_TEXT_VIEW_H
#define JUNCTRA_TOOLS_LIB_TEXT_TEXT_VIEW_H

#include <streambuf>
#include <string>

namespace junctra::tools {

// A text in memory read as a stream buffer, without copying it. The text is borrowed:
// it must outlive the buffer and stay unchanged while it is read.
class TextView : public std::streambuf {
 public:
  explicit TextView(const std::string& text) {
    // The get area is never written through: the buffer has no put area.
    char* begin = const_cast<char*>(text.data());
    setg(begin, begin, begin + text.size());
  }
};

}  // namespace junctra::tools

#endif  // JUNCTRA_TOOLS_LIB_TEXT_TEXT_VIEW_H
