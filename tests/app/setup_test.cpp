/*
 * Runs the start-up step against a fake shell and a private TMPDIR, then checks its effects: stale
 * session directories are deleted, saved case folders are admitted to the scope again and the menu
 * is installed. The fixture sets TMPDIR before a test makes its shell, because the shell's data
 * folder and the session path depend on it. A temporary directory that cannot be listed or a
 * malformed folder list does not make setup fail.
 */
#include "app/setup.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "base/session_dir.hpp"
#include "support/fake_shell.hpp"
#include "support/scoped_env.hpp"
#include "support/test_services.hpp"

namespace ozt::app {
namespace {

namespace fs = std::filesystem;
using testing::FakeShell;

// A private temporary directory as TMPDIR for one test.
class SetupTest : public ::testing::Test {
protected:
  void SetUp() override {
    fs::remove_all(base_);
    fs::create_directories(base_ / "tmp");
    tmpdir_.emplace("TMPDIR", (base_ / "tmp").native());
    ::unsetenv("ZR_UPDATE_SELFTEST");
  }
  void TearDown() override {
    // Ends the override first, so TMPDIR no longer names the folder when it is deleted.
    tmpdir_.reset();
    fs::remove_all(base_);
  }
  fs::path tmp() const { return base_ / "tmp"; }

  // Initialised when the fixture is constructed, before SetUp changes TMPDIR, so the folder lies
  // under the original temporary directory.
  fs::path base_ = fs::temp_directory_path() / ("ozt-setup-" + std::to_string(::getpid()));
  std::optional<testing::ScopedEnv> tmpdir_;
};

// A name needs one of the two lower-case prefixes and then at least one ASCII digit, with nothing
// before or after. brivel-ozt-0042 passes despite its leading zeros, while the Arabic-Indic digits
// in the tenth row, a plus sign or a trailing newline make the name fail.
TEST(SessionDirName, TakesEitherPrefixFollowedByAsciiDigitsOnly) {
  const struct {
    const char *name;
    bool stale;
  } cases[] = {
      {"brivel-ozt-0042", true}, {"zarden-7", true},        {"brivel-ozt-", false},
      {"zarden-", false},        {"brivel-ozt-12a", false}, {"brivel-ozt- 12", false},
      {"Brivel-ozt-12", false},  {"ZARDEN-12", false},      {"brivel-ozt-+12", false},
      {"brivel-ozt-١٢", false},  {"xbrivel-ozt-12", false}, {"brivel-ozt-12\n", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_session_dir_name(c.name), c.stale);
  }
}

TEST_F(SetupTest, RemovesStaleSessionDirectoriesButSparesOwnFilesLinksTargetsAndOthers) {
  for (const char *name : {"brivel-ozt-0042", "zarden-7", "brivel-ozt-", "zarden-",
                           "brivel-ozt-12a", "brivel-ozt- 12", "Brivel-ozt-12", "unrelated"}) {
    // The nested file makes each removal recursive, and for the spared directories it shows that
    // their contents survived too.
    fs::create_directories(tmp() / name / "inner");
    std::ofstream(tmp() / name / "inner" / "f.txt") << "x";
  }
  // The name fits the stale pattern, so it is being a regular file that spares this entry.
  std::ofstream(tmp() / "brivel-ozt-99") << "a regular file";
  // The own directory, possibly left by an earlier process with the same id, keeps its files.
  fs::create_directories(base::session_temp_dir());
  std::ofstream(base::session_temp_dir() / "fetched.pdf") << "keep";
  // A link with a stale name goes; the folder it points to and its files stay.
  fs::create_directories(base_ / "target");
  std::ofstream(base_ / "target" / "keep.txt") << "keep";
  fs::create_directory_symlink(base_ / "target", tmp() / "zarden-55");

  FakeShell shell;
  testing::TestServices services;
  ASSERT_TRUE(setup_app(shell, services).has_value());

  for (const char *gone : {"brivel-ozt-0042", "zarden-7", "zarden-55"}) {
    SCOPED_TRACE(gone);
    // symlink_status looks at the entry itself, so a link left behind would be noticed even if its
    // target were gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmp() / gone)));
  }
  for (const char *kept : {"brivel-ozt-", "zarden-", "brivel-ozt-12a", "brivel-ozt- 12",
                           "Brivel-ozt-12", "unrelated"}) {
    SCOPED_TRACE(kept);
    EXPECT_TRUE(fs::exists(tmp() / kept / "inner" / "f.txt"));
  }
  EXPECT_TRUE(fs::is_regular_file(tmp() / "brivel-ozt-99"));
  EXPECT_TRUE(fs::exists(base::session_temp_dir() / "fetched.pdf"));
  EXPECT_TRUE(fs::exists(base_ / "target" / "keep.txt"));
}

TEST_F(SetupTest, LeavesAnotherUsersSessionDirectory) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root to give a directory to another user";
  fs::create_directories(tmp() / "brivel-ozt-31337");
  ASSERT_EQ(::chown((tmp() / "brivel-ozt-31337").c_str(), 65534, 65534), 0);
  remove_stale_session_dirs(tmp(), base::session_temp_dir());
  // Root could delete this directory, so its survival shows that the owner is compared and not
  // merely that permission was lacking.
  EXPECT_TRUE(fs::is_directory(tmp() / "brivel-ozt-31337"));
}

TEST_F(SetupTest, CarriesOnWhenTheTemporaryDirectoryCannotBeListed) {
  FakeShell shell; // before TMPDIR goes: the fake keeps its data folder under it
  testing::TestServices services;
  ::setenv("TMPDIR", (base_ / "missing").c_str(), 1);
  EXPECT_TRUE(setup_app(shell, services).has_value());
  // A filled menu shows that the failed listing did not cost the rest of the setup.
  EXPECT_FALSE(shell.menu.empty());
}

TEST_F(SetupTest, ReallowsSavedCaseFoldersThatAreDirectoriesNowAndKeepsTheList) {
  const auto smith = base_ / "Cases" / "Smith", jones = base_ / "Cases" / "Jones";
  const auto plain_file = base_ / "Cases" / "notes.txt";
  fs::create_directories(smith / "Evidence");
  fs::create_directories(plain_file.parent_path());
  std::ofstream(plain_file) << "x";
  const fs::path data = base_ / "data";
  fs::create_directories(data);
  // Four entries: Smith, Jones, which does not exist yet, Smith again and a plain file. The
  // repeated and unusable entries matter for the last check, which compares the file byte for byte
  // and would notice entries being merged, dropped or laid out anew.
  const std::string list = "[\n  \"" + smith.string() + "\",\n  \"" + jones.string() + "\",\n  \"" +
                           smith.string() + "\",\n  \"" + plain_file.string() + "\"\n]";
  std::ofstream(data / "case-folders.json") << list;

  FakeShell first;
  testing::TestServices first_services;
  // Has to be set before setup_app, which looks for the saved list in this folder.
  first.data_dir_ = data;
  ASSERT_TRUE(setup_app(first, first_services).has_value());
  // a.pdf is never created: the scope answers for a path, and admitting Smith covers nested
  // folders as well.
  EXPECT_TRUE(first_services.scope.is_allowed(smith / "Evidence" / "a.pdf"));
  EXPECT_FALSE(first_services.scope.is_allowed(jones / "a.pdf"))
      << "Jones is not there at this start";
  EXPECT_FALSE(first_services.scope.is_allowed(plain_file));

  fs::create_directories(jones); // the network volume is back at the next start
  // A new shell and new services stand for a second start. Nothing admitted in the first run
  // carries over, so Jones can only come from the list on disk.
  FakeShell next;
  testing::TestServices next_services;
  next.data_dir_ = data;
  ASSERT_TRUE(setup_app(next, next_services).has_value());
  EXPECT_TRUE(next_services.scope.is_allowed(jones / "a.pdf"));
  std::ifstream in(data / "case-folders.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), list)
      << "the list is not rewritten";
}

TEST_F(SetupTest, IgnoresAMalformedCaseFolderList) {
  FakeShell shell;
  testing::TestServices services;
  fs::create_directories(shell.app_data_dir());
  // This is valid JSON but an object where the list is an array. If its "/" were taken as a
  // folder, the path checked below would be allowed.
  std::ofstream(shell.app_data_dir() / "case-folders.json") << "{\"roots\": [\"/\"]}";
  EXPECT_TRUE(setup_app(shell, services).has_value());
  EXPECT_FALSE(services.scope.is_allowed("/etc/passwd"));
}

TEST_F(SetupTest, InstallsTheMenuWhoseClicksReachTheMenuHandler) {
  FakeShell shell;
  testing::TestServices services;
  ASSERT_TRUE(setup_app(shell, services).has_value());
  ASSERT_EQ(shell.menu.size(), 7u);
  EXPECT_EQ(shell.menu.front().text, "Brivel OZT");
  ASSERT_TRUE(shell.menu_handler);
  // One click both opens the window and sends a single event whose payload is the menu id.
  shell.menu_handler("file.new_case");
  EXPECT_TRUE(shell.has_window("newcase"));
  ASSERT_EQ(shell.events().size(), 1u);
  EXPECT_EQ(shell.events()[0].payload, "file.new_case");
  EXPECT_FALSE(shell.exit_status.has_value()) << "no self-test without ZR_UPDATE_SELFTEST";
}

} // namespace
} // namespace ozt::app
