/*
 * Checks `measure_case_folder`, which reports whether a root is reachable and writable and how
 * many files and bytes lie below it, and `drive_status`, which puts the scope check in front and
 * answers the same record as JSON. Hidden folders below the root are skipped, and links are
 * counted without being followed. Writability is tried with a check file in the root, so tests
 * also look for that name afterwards or plant a link there.
 */
#include "drive/status.hpp"

#include <gtest/gtest.h>

#include <climits>

#include "drive/as_nobody.hpp"
#include "drive/commands.hpp"
#include "drive/scope.hpp"
#include "drive/temp_tree.hpp"

namespace ozt::drive {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

TEST(MeasureCaseFolder, CountsFilesAndLinksButNotHiddenFolders) {
  TempTree tree;
  const auto root = tree.mkdir("Smith");
  tree.write("Smith/a.pdf", std::string(1000, 'a'));
  tree.write("Smith/.DS_Store", "12345"); // a hidden file counts
  tree.write("Smith/Evidence/2024/deep.txt", "xyz");
  for (int i = 0; i < 100; ++i)
    tree.write("Smith/.git/objects/" + std::to_string(i), std::string(50, 'g'));
  tree.write("big/huge.bin", std::string(100'000, 'h'));
  const std::string target = (tree / "big").native();
  tree.link("Smith/big-link", target); // one entry of the link's own size, never followed

  const DriveStatus status = measure_case_folder(root);
  EXPECT_TRUE(status.online);
  EXPECT_TRUE(status.writable);
  // `a.pdf`, `.DS_Store`, `deep.txt` and the link itself; the 100 files under `.git` and the
  // 100,000 bytes behind the link are left out.
  EXPECT_EQ(status.files, 4u);
  // A symbolic link's size is the length of its target text.
  EXPECT_EQ(status.bytes, 1000u + 5u + 3u + target.size());
  EXPECT_FALSE(fs::exists(root / ".brivel-ozt-write-check"));
  // Compared as text, so the order of the keys counts too.
  EXPECT_EQ(status.to_json().dump(), "{\"online\":true,\"writable\":true,\"files\":4,\"bytes\":" +
                                         std::to_string(status.bytes) + "}");
}

TEST(MeasureCaseFolder, CountsFilesPastTheLimitOnAPath) {
  TempTree tree;
  const auto root = tree.mkdir("Smith");
  tree.write("Smith/near.txt", "12");
  const testing::DeepFile deep(root, "far.txt", "12345");
  ASSERT_GT(root.native().size() + deep.relative().size(), std::size_t{PATH_MAX});
  const DriveStatus status = measure_case_folder(root);
  // One file of 2 bytes near the top and one of 5 past the limit: the walk must descend in steps,
  // as the full path is too long for one call.
  EXPECT_EQ(status.files, 2u);
  EXPECT_EQ(status.bytes, 7u);
}

TEST(MeasureCaseFolder, AHiddenRootIsStillWalked) {
  TempTree tree;
  // The root's own leading dot doesn't matter; the rule on hidden folders starts below it.
  const auto root = tree.write(".hidden-root/x.txt", "12").parent_path();
  const DriveStatus status = measure_case_folder(root);
  EXPECT_EQ(status.files, 1u);
  EXPECT_EQ(status.bytes, 2u);
}

TEST(MeasureCaseFolder, ARootThatIsNoFolderIsAllFalseAndZero) {
  TempTree tree;
  const auto file = tree.write("file.txt", "x");
  for (const auto &path : {file, tree / "gone"}) {
    SCOPED_TRACE(path);
    const DriveStatus status = measure_case_folder(path);
    EXPECT_FALSE(status.online);
    EXPECT_FALSE(status.writable);
    EXPECT_EQ(status.files, 0u);
    EXPECT_EQ(status.bytes, 0u);
  }
}

TEST(MeasureCaseFolder, AReadOnlyRootIsOnlineButNotWritable) {
  TempTree tree;
  // Gives the 0700 temporary folder mode 0755, so the user "nobody" can reach the root inside it.
  fs::permissions(tree.path(), fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
  const auto root = tree.mkdir("Smith");
  tree.write("Smith/a.txt", "1234");
  fs::permissions(root, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  // Root may write whatever the mode bits say, so the check has to run without its rights to be
  // refused.
  const DriveStatus status = testing::as_nobody([&] { return measure_case_folder(root); });
  EXPECT_TRUE(status.online);
  EXPECT_FALSE(status.writable);
  EXPECT_EQ(status.files, 1u);
  EXPECT_EQ(status.bytes, 4u);
  EXPECT_FALSE(fs::exists(root / ".brivel-ozt-write-check"));
}

TEST(MeasureCaseFolder, APlantedCheckLinkCannotTruncateAFileElsewhere) {
  TempTree tree;
  const auto root = tree.mkdir("Smith");
  const auto victim = tree.write("elsewhere/ledger.xlsx", "precious");
  tree.link("Smith/.brivel-ozt-write-check", victim.native());
  // The status itself isn't looked at: a check file opened through the link with truncation would
  // empty the ledger.
  measure_case_folder(root);
  EXPECT_EQ(testing::read_all(victim), "precious");
}

TEST(DriveStatusCommand, RefusesAFolderNotChosenAndAnswersTheRecord) {
  Scope scope;
  TempTree tree;
  const auto root = tree.write("Smith/a.txt", "1").parent_path();
  const auto refused = drive_status(scope, root.native());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, "not_chosen");
  scope.allow_directory(root, true);
  const auto answer = drive_status(scope, root.native());
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, Json::parse(R"({"online":true,"writable":true,"files":1,"bytes":1})"));
}

} // namespace
} // namespace ozt::drive
