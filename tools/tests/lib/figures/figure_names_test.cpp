// The figures' names: one name each, in the one form every output uses, and each
// documented in junctra-report's manual page.
#include "tools/lib/figures/figure_names.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace junctra::tools {
namespace {

Figure FigureAt(std::size_t index) { return static_cast<Figure>(index); }

TEST(FigureNamesTest, EachFigureHasOneSnakeCaseNameAndADescription) {
  std::set<std::string_view> names;
  for (std::size_t index = 0; index < kFigureCount; ++index) {
    const std::string_view name = NameOf(FigureAt(index));
    EXPECT_TRUE(names.insert(name).second) << name << " names two figures";
    EXPECT_EQ(std::string_view::npos,
              name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"))
        << name;
    EXPECT_FALSE(DescriptionOf(FigureAt(index)).empty()) << name;
    Figure found = Figure::kRow;
    EXPECT_TRUE(FindFigure(name, &found)) << name;
    EXPECT_EQ(FigureAt(index), found) << name;
  }
  Figure found = Figure::kRow;
  EXPECT_FALSE(FindFigure("mean_wait", &found));
}

TEST(FigureNamesTest, TheManualPageDocumentsEveryName) {
  std::ifstream page(std::string(JUNCTRA_SOURCE_DIR) + "/man/junctra-report.1");
  ASSERT_TRUE(page) << "man/junctra-report.1";
  std::ostringstream text;
  text << page.rdbuf();
  // Each name is set in bold on a line of its own, or before its punctuation.
  for (std::size_t index = 0; index < kFigureCount; ++index) {
    const std::string name(NameOf(FigureAt(index)));
    const bool bold = text.str().find("\n.B " + name + "\n") != std::string::npos ||
                      text.str().find("\n.BR " + name + " ") != std::string::npos;
    EXPECT_TRUE(bold) << name << " is not in man/junctra-report.1";
  }
}

}  // namespace
}  // namespace junctra::tools
