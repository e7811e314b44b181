/*
 * Checks how a font list is reduced to the families that fontconfig can give, with generic names
 * such as sans-serif kept. The answers depend on the machine, so an installed family is looked up
 * first and built into the cases; without one the test fails at once.
 */
#include "platform/fonts.hpp"

#include <gtest/gtest.h>

#include <memory>

#include <fontconfig/fontconfig.h>

namespace ozt::platform {
namespace {

// A family this machine has, as fontconfig names it.
std::string some_installed_family() {
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> any(FcPatternCreate(), FcPatternDestroy);
  std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> family(
      FcObjectSetBuild(FC_FAMILY, nullptr), FcObjectSetDestroy);
  std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
      FcFontList(nullptr, any.get(), family.get()), FcFontSetDestroy);
  FcChar8 *name = nullptr;
  if (!fonts || fonts->nfont == 0 ||
      FcPatternGetString(fonts->fonts[0], FC_FAMILY, 0, &name) != FcResultMatch)
    return {};
  // The name belongs to the font set, so it is copied into the returned string before the set is
  // destroyed.
  return reinterpret_cast<const char *>(name);
}

TEST(InstalledFontStack, DropsOnlyTheNamedFamiliesFontconfigCannotGive) {
  const std::string have = some_installed_family();
  ASSERT_FALSE(have.empty()) << "no font installed";
  std::string shouted = have;
  for (char &c : shouted)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // When no family would be left, as in the last case, the list comes back unchanged.
  const struct {
    std::string stack, want;
  } cases[] = {
      {R"(-apple-system, "No Such Family Qz", system-ui, sans-serif)", "system-ui, sans-serif"},
      {R"("SF Mono", UI-Monospace, Monospace)", "UI-Monospace, Monospace"},
      {"\"" + have + "\", serif", "\"" + have + "\", serif"},
      {"'" + shouted + "',serif", "'" + shouted + "', serif"},
      {"\"No, Such Qz\", \"" + have + "\"", "\"" + have + "\""}, // a comma inside quotes
      {R"("No Such Family Qz", Also Missing Qz)", R"("No Such Family Qz", Also Missing Qz)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.stack);
    EXPECT_EQ(installed_font_stack(c.stack), c.want);
  }
}

} // namespace
} // namespace ozt::platform
