/*
 * Exercises the per-process temporary folder against a real file system: naming it, creating it,
 * and removing it when links or locked folders are in the way. The fixture gives each test its own
 * TMPDIR, from which session_temp_dir works out its path, so the tests never touch the session
 * folder of a running program.
 */
#include "base/session_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "drive/as_nobody.hpp"
#include "support/scoped_env.hpp"

namespace ozt::base {
namespace {

namespace fs = std::filesystem;

// Points TMPDIR at a fresh folder for one test and restores it after.
class TempDirEnv : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(base_);
    tmpdir_.emplace("TMPDIR", base_.native());
  }
  void TearDown() override {
    // The variable is restored first, so TMPDIR doesn't name a deleted folder at any point.
    tmpdir_.reset();
    fs::remove_all(base_);
  }
  // Worked out when the fixture is constructed, before SetUp changes TMPDIR, so it lies under the
  // usual temporary folder.
  fs::path base_ = fs::temp_directory_path() / ("ozt-sd-" + std::to_string(::getpid()));
  std::optional<testing::ScopedEnv> tmpdir_;
};

TEST_F(TempDirEnv, NamesTheDirectoryAfterTheProcessUnderTmpdir) {
  EXPECT_EQ(session_temp_dir(), base_ / ("brivel-ozt-" + std::to_string(::getpid())));
  EXPECT_FALSE(fs::exists(session_temp_dir())) << "computing the path must create nothing";
  remove_session_temp_dir(); // nothing there: a no-op
  EXPECT_FALSE(fs::exists(session_temp_dir()));
}

TEST_F(TempDirEnv, RemovesItsTreeButNeverFollowsLinks) {
  const auto outside = base_ / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "keep.txt") << "keep";
  ASSERT_TRUE(ensure_session_temp_dir());
  EXPECT_EQ(fs::status(session_temp_dir()).permissions() & fs::perms::all, fs::perms::owner_all);
  std::ofstream(session_temp_dir() / "a.pdf") << "x";
  fs::create_directory_symlink(outside, session_temp_dir() / "link");
  remove_session_temp_dir();
  EXPECT_FALSE(fs::exists(session_temp_dir()));
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));

  // A link planted at the directory's own path is refused for use and removed as a link.
  fs::create_directory_symlink(outside, session_temp_dir());
  EXPECT_FALSE(ensure_session_temp_dir());
  remove_session_temp_dir();
  // symlink_status looks at the link itself, where status would follow it to the folder outside.
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(session_temp_dir())));
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
}

TEST_F(TempDirEnv, AFileThatCannotBeRemovedLeavesNoOtherBehind) {
  ASSERT_TRUE(ensure_session_temp_dir());
  const auto dir = session_temp_dir();
  for (const char *name : {"a.pdf", "m.mp4", "z.docx"})
    std::ofstream(dir / name) << "privileged";
  fs::create_directories(dir / "locked");
  std::ofstream(dir / "locked" / "stuck.pdf") << "x";
  // Without write permission on "locked" its file can't be unlinked, and so the folder can't be
  // removed either. Read and execute remain, so it can still be listed.
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  if (::geteuid() == 0) { // root removes anything: let "nobody" own the tree and try
    // The folders change owner too, since removing a name needs write permission on the folder
    // that holds it.
    for (const auto &p : {dir, dir / "a.pdf", dir / "m.mp4", dir / "z.docx", dir / "locked",
                          dir / "locked" / "stuck.pdf"})
      ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
  }

  ozt::testing::as_nobody([] {
    remove_session_temp_dir();
    return 0;
  });
  std::vector<std::string> left;
  for (const auto &entry : fs::recursive_directory_iterator(dir))
    left.push_back(fs::relative(entry.path(), dir).native());
  // Directory iteration has no fixed order.
  std::ranges::sort(left);
  EXPECT_EQ(left, (std::vector<std::string>{"locked", "locked/stuck.pdf"}));
  // Gives write permission back so that TearDown can delete the tree.
  fs::permissions(dir / "locked", fs::perms::owner_all);
}

} // namespace
} // namespace ozt::base
