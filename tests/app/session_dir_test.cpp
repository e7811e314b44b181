#include "app/session_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace ozt::app {
namespace {

namespace fs = std::filesystem;

// Points TMPDIR at a fresh folder for one test and restores it after.
class TempDirEnv : public ::testing::Test {
protected:
  void SetUp() override {
    if (const char *old = std::getenv("TMPDIR"))
      old_ = old;
    base_ = fs::temp_directory_path() / ("ozt-sd-" + std::to_string(::getpid()));
    fs::create_directories(base_);
    ::setenv("TMPDIR", base_.c_str(), 1);
  }
  void TearDown() override {
    if (old_)
      ::setenv("TMPDIR", old_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    fs::remove_all(base_);
  }
  std::optional<std::string> old_;
  fs::path base_;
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
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(session_temp_dir())));
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
}

} // namespace
} // namespace ozt::app
