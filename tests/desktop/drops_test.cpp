/*
 * Checks how dropped URIs become file paths and what access those paths then give, using files in
 * a temporary folder named after the process. dropped_paths decodes the file URIs and leaves out
 * the others, and admit_dropped opens the results in a scope. The second test follows one name out
 * through the page's JSON and back through ensure_allowed.
 */
#include "desktop/drops.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "desktop/bridge.hpp"
#include "drive/access.hpp"

namespace ozt::desktop {
namespace {

namespace fs = std::filesystem;

TEST(Drops, AdmitDroppedFoldersWhollyAndFilesAlone) {
  const fs::path root = fs::temp_directory_path() / ("ozt-drops-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "folder/a/b");
  fs::create_directories(root / "loose");
  for (const auto *file : {"folder/a/b/deep.txt", "loose/picked.txt", "loose/beside.txt"})
    std::ofstream(root / file) << "x";

  // Five URIs give three paths in the same order: the web address and the relative file URI fall
  // out, and %20 becomes a space. The last path was never created, so a path need not exist to be
  // listed.
  const auto paths = dropped_paths(
      {"file://" + (root / "folder").string(), "file://" + (root / "loose/picked.txt").string(),
       "https://example.com/x", "file:relative", "file://" + root.string() + "/with%20space"});
  ASSERT_EQ(paths, (std::vector<std::string>{(root / "folder").string(),
                                             (root / "loose/picked.txt").string(),
                                             root.string() + "/with space"}));
  drive::Scope scope;
  admit_dropped(scope, paths);
  EXPECT_TRUE(scope.is_allowed(root / "folder"));
  EXPECT_TRUE(scope.is_allowed(root / "folder/a/b/deep.txt"));
  EXPECT_TRUE(scope.is_allowed(root / "loose/picked.txt"));
  EXPECT_FALSE(scope.is_allowed(root / "loose/beside.txt"));
  EXPECT_FALSE(scope.is_allowed(root / "loose"));
  fs::remove_all(root);
}

// A dropped name in another encoding reaches the page with U+FFFD for its odd bytes, and the
// page's text for it leads back to the file.
TEST(Drops, ANameThatIsNotUtf8LeadsBackToItsFile) {
  drive::Scope scope;
  const fs::path root = fs::temp_directory_path() / ("ozt-drops-l1-" + std::to_string(::getpid()));
  fs::create_directories(root);
  // The byte E9 followed by a dot is not valid UTF-8, so JSON cannot carry this name unchanged.
  const std::string latin1 = root.string() + "/caf\xe9.txt";
  std::ofstream(latin1) << "x";
  const auto paths = dropped_paths({"file://" + root.string() + "/caf%E9.txt"});
  ASSERT_EQ(paths, std::vector<std::string>{latin1});
  admit_dropped(scope, paths);
  std::string event;
  write_json(event, Json{{"paths", paths}});
  const std::string shown = Json::parse(event)["paths"][0];
  EXPECT_EQ(shown, root.string() + "/caf\xEF\xBF\xBD.txt");
  // The shown text names no file on disk, so the lookup has to find the admitted path it stands
  // for.
  const auto allowed = drive::ensure_allowed(scope, shown);
  ASSERT_TRUE(allowed);
  EXPECT_EQ(allowed->native(), latin1);
  fs::remove_all(root);
}

} // namespace
} // namespace ozt::desktop
