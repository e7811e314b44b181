/*
 * Checks the saved list of case folders, a JSON array of path strings under the shell's data
 * folder. `drive_allow` takes a root the scope already grants, adds it to the list on disk and
 * answers null; `load_case_folders` reads the list back and gives an empty one for malformed text.
 * The fixture joins a fake shell, a scope and a temporary tree: a test grants a folder through
 * `picked`, runs the command, then looks at the file's bytes, its inode or the reloaded list.
 */
#include "drive/case_folders.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "drive/commands.hpp"
#include "drive/scope.hpp"
#include "drive/temp_tree.hpp"
#include "support/fake_shell.hpp"

namespace ozt::drive {
namespace {

namespace fs = std::filesystem;
using testing::read_all;

class CaseFolderList : public ::testing::Test {
protected:
  // Only the path is set; the folder itself isn't made, so the first save has to create it.
  void SetUp() override { shell.data_dir_ = tree / "data/brivel"; }
  fs::path list_file() const { return tree / "data/brivel/case-folders.json"; }
  // A folder the folder dialog returned in this run.
  std::string picked(const std::string &name) {
    const auto dir = tree.mkdir(name);
    scope.allow_directory(dir, true);
    return dir.native();
  }
  testing::FakeShell shell;
  Scope scope;
  testing::TempTree tree;
};

TEST_F(CaseFolderList, TheFirstRootCreatesTheFolderAndTheExactLayout) {
  const auto root = picked("Smith");
  const auto answer = drive_allow(shell, scope, root);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->is_null());
  EXPECT_EQ(read_all(list_file()), "[\n  \"" + root + "\"\n]");
  EXPECT_FALSE(fs::exists(tree / "data/brivel/case-folders.partial"));

  const auto second = picked("Jones");
  ASSERT_TRUE(drive_allow(shell, scope, second));
  EXPECT_EQ(read_all(list_file()), "[\n  \"" + root + "\",\n  \"" + second + "\"\n]");
  EXPECT_EQ(load_case_folders(list_file()), (std::vector<std::string>{root, second}));
}

TEST_F(CaseFolderList, TheSameRootTwiceWritesOnce) {
  const auto root = picked("Smith");
  ASSERT_TRUE(drive_allow(shell, scope, root));
  struct stat before;
  ASSERT_EQ(::stat(list_file().c_str(), &before), 0);
  ASSERT_TRUE(drive_allow(shell, scope, root));
  struct stat after;
  ASSERT_EQ(::stat(list_file().c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino) << "a rewrite would have renamed a new file in";
  EXPECT_EQ(load_case_folders(list_file()), std::vector<std::string>{root});
  // A trailing separator makes another entry.
  ASSERT_TRUE(drive_allow(shell, scope, root + "/"));
  EXPECT_EQ(load_case_folders(list_file()), (std::vector<std::string>{root, root + "/"}));
}

TEST_F(CaseFolderList, EscapesOnlyWhatJsonRequiresAndReadsItBack) {
  // The name mixes a quote, a backslash, a tab, a control byte, a non-ASCII letter and a trailing
  // slash. Only the first four are escaped in the file; é stays raw UTF-8 and the slash is kept,
  // so the root reads back byte for byte.
  const auto root = picked("Q\"uote\\back\tslash \x01 é/");
  ASSERT_TRUE(drive_allow(shell, scope, root));
  const std::string base = tree.path().native();
  EXPECT_EQ(read_all(list_file()), "[\n  \"" + base + "/Q\\\"uote\\\\back\\tslash \\u0001 é/\"\n]");
  EXPECT_EQ(load_case_folders(list_file()), std::vector<std::string>{root});
  // JSON requires escapes for control characters below 0x20, so 0x1f gets one and 0x7f is written
  // raw.
  EXPECT_EQ(case_folders_text({"\b\f\n\r\x1f\x7f"}), "[\n  \"\\b\\f\\n\\r\\u001f\x7f\"\n]");
}

TEST_F(CaseFolderList, ReadsAnythingButAnArrayOfStringsAsEmpty) {
  // Whitespace between entries is accepted and a duplicate is kept. One wrong element, trailing
  // text, a missing bracket, a byte order mark or invalid UTF-8 voids the whole list, not just the
  // bad entry.
  const struct {
    const char *text;
    std::vector<std::string> want;
  } cases[] = {
      {" [ \"/a\" ,\t\"/b\",\r\n\"/a\" ]\n", {"/a", "/b", "/a"}},
      {"[]", {}},
      {"{\"roots\": [\"/a\"]}", {}},
      {"42", {}},
      {"[\"/a\", 1]", {}},
      {"[\"/a\"] x", {}},
      {"[\"/a\"", {}},
      {"\xEF\xBB\xBF[\"/a\"]", {}},
      {"[\"\xff\"]", {}},
      {"", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    tree.write("data/brivel/case-folders.json", c.text);
    EXPECT_EQ(load_case_folders(list_file()), c.want);
  }
  EXPECT_TRUE(load_case_folders(tree / "nothing-here.json").empty());
}

TEST_F(CaseFolderList, ADamagedListIsReplacedByTheNewRootAlone) {
  // The 7 makes the whole list read as empty, so `/Cases/Old` isn't carried over.
  tree.write("data/brivel/case-folders.json", "[\"/Cases/Old\", 7]");
  const auto root = picked("Smith");
  ASSERT_TRUE(drive_allow(shell, scope, root));
  EXPECT_EQ(read_all(list_file()), "[\n  \"" + root + "\"\n]");
}

TEST_F(CaseFolderList, RefusesFoldersNotChosenInThisRunAndOnesThatAreNotThere) {
  // Standing in the saved list grants nothing: the scope was never told of this folder, so the
  // command refuses it.
  const auto listed = tree.mkdir("Listed").native();
  tree.write("data/brivel/case-folders.json", "[\n  \"" + listed + "\"\n]");
  const auto refused = drive_allow(shell, scope, listed);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, "not_chosen");

  // With the whole tree granted, the scope lets both paths through, and the errors below come from
  // the paths not being folders.
  scope.allow_directory(tree.path(), true);
  for (const auto &path : {tree.write("a-file.txt").native(), (tree / "gone").native()}) {
    SCOPED_TRACE(path);
    const auto offline = drive_allow(shell, scope, path);
    ASSERT_FALSE(offline);
    EXPECT_EQ(offline.error().status, 0);
    EXPECT_EQ(offline.error().code, "offline");
    EXPECT_EQ(offline.error().message, "The case folder isn't reachable.");
  }
  EXPECT_EQ(load_case_folders(list_file()), std::vector<std::string>{listed});
}

TEST_F(CaseFolderList, AListThatCannotBeSavedStillAnswersNull) {
  const auto root = picked("Smith");
  // A regular file at the data folder's path keeps the list from being created there.
  tree.write("data/brivel", "a file where the folder should be");
  const auto answer = drive_allow(shell, scope, root);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->is_null());

  shell.data_dir_.clear(); // no home: nothing to save into
  const auto no_home = drive_allow(shell, scope, root);
  ASSERT_TRUE(no_home);
  EXPECT_TRUE(no_home->is_null());
  EXPECT_FALSE(case_folders_path(shell));
}

} // namespace
} // namespace ozt::drive
