#include "platform/graphics.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "support/test_files.hpp"

namespace ozt::platform {
namespace {

namespace fs = std::filesystem;

TEST(DrawWithoutCompositing, OnlyWithARenderNodeAndMesaNotToldToDrawInSoftware) {
  const fs::path root = ozt::testing::make_test_dir("ozt-graphics");
  const struct {
    const char *nodes; // files made in the dri folder, blank-separated; nullptr: no folder
    const char *software;
    bool want;
  } cases[] = {
      {"renderD128 card0", nullptr, false},
      {"card0 renderD128", "0", false},
      {"renderD128", "false", false},
      {"renderD128", "", false},
      {"renderD128", "1", true},
      {"renderD128", "true", true},
      {"card0", nullptr, true}, // a display without a GPU to render on (a virtual one)
      {"", nullptr, true},
      {nullptr, nullptr, true}, // no /dev/dri at all: containers, Xvfb
  };
  int row = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.nodes ? c.nodes : "<no folder>") + " / " +
                 (c.software ? c.software : "<unset>"));
    const fs::path dri = root / std::to_string(row++);
    if (c.nodes) {
      fs::create_directories(dri);
      std::istringstream names(c.nodes);
      for (std::string name; names >> name;)
        std::ofstream(dri / name).put('\0');
    }
    EXPECT_EQ(draw_without_compositing(dri, c.software), c.want);
  }
  fs::remove_all(root);
}

} // namespace
} // namespace ozt::platform
