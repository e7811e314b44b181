/*
 * Checks that the font stacks held in the code equal those in the page's stylesheet, and that the
 * generated sheet overrides a stack only when filtering changes it.
 */
#include "desktop/page_fonts.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace ozt::desktop {
namespace {

TEST(PageFonts, StacksAreTheOnesThePageDeclares) {
  std::ifstream in(std::string(OZT_SOURCE_DIR) + "/web/styles.css");
  std::stringstream css;
  css << in.rdbuf();
  const std::string text = css.str();
  for (const auto &[property, stack] : {std::pair{"--font", kPageFont}, {"--mono", kPageMono}}) {
    SCOPED_TRACE(property);
    std::smatch declared;
    // The capture runs from the first character after the colon and its spaces up to the
    // semicolon, so even a change of spacing inside a stack fails the comparison.
    ASSERT_TRUE(
        std::regex_search(text, declared, std::regex(std::string(property) + ":\\s*([^;]+);")));
    EXPECT_EQ(declared[1].str(), stack);
  }
}

TEST(PageFonts, SheetRedefinesOnlyTheStacksThatLoseAFamily) {
  const auto keep = [](std::string_view stack) { return std::string(stack); };
  EXPECT_EQ(page_font_sheet(keep), "");

  // Seven characters are erased, the length of "Menlo, ", and a stack without that name comes back
  // unchanged.
  const auto without_menlo = [](std::string_view stack) {
    std::string s(stack);
    if (const auto at = s.find("Menlo, "); at != std::string::npos)
      s.erase(at, 7);
    return s;
  };
  EXPECT_EQ(page_font_sheet(without_menlo),
            R"(:root { --mono: "SF Mono", ui-monospace, Consolas, monospace !important; })");
}

} // namespace
} // namespace ozt::desktop
