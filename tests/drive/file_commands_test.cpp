/*
 * Checks the commands that act on one path in a case folder: hashing, resolving, reading, writing,
 * extracting text and revealing. They take the scope, a root and a path relative to it, and answer
 * either a JSON value or an error of status, code and message. The fixture grants the root `Smith`
 * in a temporary tree before each test. Writes go to a `.partial` file beside the target and are
 * then renamed, so several tests plant something at that name or look for what is left there. The
 * last tests go through `dispatch_command`, whose answers are collected in `Answers`.
 */
#include "drive/file_commands.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <fstream>
#include <functional>
#include <sys/stat.h>

#include "app/dispatch.hpp"
#include "drive/as_nobody.hpp"
#include "drive/commands.hpp"
#include "drive/scope.hpp"
#include "drive/temp_tree.hpp"
#include "support/fake_shell.hpp"
#include "support/launcher_shell.hpp"
#include "support/test_services.hpp"
#include "support/time_limit.hpp"

namespace ozt::drive {
namespace {

namespace fs = std::filesystem;
using testing::read_all;

class FileCommands : public ::testing::Test {
protected:
  void SetUp() override { services.scope.allow_directory(root, true); }
  void expect_error(const CommandResult &r, int status, const std::string &code,
                    const std::string &message) {
    // A failed ASSERT returns from this helper alone, before `error()` is touched; the calling
    // test goes on.
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().status, status);
    EXPECT_EQ(r.error().code, code);
    EXPECT_EQ(r.error().message, message);
  }
  testing::FakeShell shell;
  testing::TestServices services;
  testing::TempTree tree;
  // Members are initialised in declaration order, so `tree` has to stay above `root`, and `root`
  // above `r`.
  fs::path root = tree.mkdir("Smith");
  std::string r = root.native();
};

TEST_F(FileCommands, FingerprintAnswersHexOrMissing) {
  tree.write("Smith/Evidence/a.txt", "hello");
  const auto hex = drive_fingerprint(services.scope, r, "Evidence/a.txt");
  ASSERT_TRUE(hex);
  EXPECT_EQ(*hex, "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824");
  expect_error(drive_fingerprint(services.scope, r, "Evidence/deleted.txt"), 404, "missing",
               "The file isn't in the case folder any more.");
  expect_error(drive_fingerprint(services.scope, r, "NoFolder/a.txt"), 404, "missing",
               "The file isn't in the case folder any more.");
  // This path would lead back to the existing file, yet the `..` gets it refused.
  expect_error(drive_fingerprint(services.scope, r, "../Smith/Evidence/a.txt"), 0, "bad_path",
               "That path is outside the case folder.");
}

TEST_F(FileCommands, FingerprintOfAnUnreadableFileIsAFileError) {
  // The temporary folder is made with mode 0700, so other users need the execute bit to pass
  // through it. Without that, the open would fail on the way, not on the file's own mode.
  fs::permissions(tree.path(), fs::perms::others_exec, fs::perm_options::add);
  fs::permissions(root, fs::perms::others_exec, fs::perm_options::add);
  const auto locked = tree.write("Smith/locked.pdf", "secret");
  fs::permissions(locked, fs::perms::none);
  // Under root's rights the open would succeed whatever the mode, so it runs on a thread that has
  // given them up.
  const auto answer = testing::as_nobody([&] { return fingerprint_answer(locked); });
  expect_error(answer, 0, "file", "Permission denied (os error 13)");
}

TEST_F(FileCommands, PathAnswersTheJoinedTextOfARegularFileOnly) {
  tree.write("Smith/Evidence/a.pdf", "a");
  tree.link("Smith/alias.pdf", "Evidence/a.pdf");
  const auto path = drive_path(services.scope, r, "Evidence//a.pdf");
  ASSERT_TRUE(path);
  // The two texts are joined as they stand: the doubled slash survives.
  EXPECT_EQ(*path, r + "/Evidence//a.pdf");
  EXPECT_TRUE(drive_path(services.scope, r, "alias.pdf")); // links are followed
  for (const char *rel : {"Evidence", "Evidence/gone.pdf", ""}) {
    SCOPED_TRACE(rel);
    expect_error(drive_path(services.scope, r, rel), 404, "missing",
                 "The file isn't in the case folder any more.");
  }
  const auto refused = drive_path(services.scope, (tree / "Other").native(), "a.pdf");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, "not_chosen");
}

TEST_F(FileCommands, PathFindsAFilePastTheLimitOnAPath) {
  // 24 folders with 200-byte names and their slashes come to 4824 bytes, past Linux's PATH_MAX of
  // 4096, so no single system call can take the whole path. The file has to be reached in steps.
  const testing::DeepFile deep(root, "far.pdf", "x");
  const auto path = drive_path(services.scope, r, deep.relative());
  ASSERT_TRUE(path) << path.error().message;
  EXPECT_EQ(*path, r + "/" + deep.relative());
  EXPECT_GT(path->get<std::string>().size(), std::size_t{PATH_MAX});
  std::string gone = deep.relative();
  // Turns `far.pdf` into `far.pdx`, so the lookup fails only at the last step and must still say
  // missing, not that the name is too long.
  gone.back() = 'x';
  expect_error(drive_path(services.scope, r, gone), 404, "missing",
               "The file isn't in the case folder any more.");
}

TEST_F(FileCommands, ReadAnswersTextNullOrAFileError) {
  tree.write("Smith/Composer/d1.json", "{\"title\":\"Brief — draft\"}");
  tree.write("Smith/bad.txt", "ok\xff");
  const auto text = drive_read(services.scope, r, "Composer/d1.json");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "{\"title\":\"Brief — draft\"}");
  // Absence is an answer here, null, where `drive_fingerprint` and `drive_path` give a 404.
  const auto missing = drive_read(services.scope, r, "Composer/none.json");
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->is_null());
  expect_error(drive_read(services.scope, r, "Composer"), 0, "file",
               "Is a directory (os error 21)");
  expect_error(drive_read(services.scope, r, "bad.txt"), 0, "file",
               "stream did not contain valid UTF-8");
}

// The bytes this process has read through system calls so far, as the kernel counts them.
std::uint64_t bytes_read_so_far() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  // Each line is a name with its colon and a number, such as `rchar: 1234`, so two extractions
  // take one line.
  while (io >> key >> value)
    if (key == "rchar:")
      return value;
  return 0;
}

TEST_F(FileCommands, ReadRefusesAFileTooLargeForAReplyWithoutReadingIt) {
  const auto big = tree.write("Smith/huge.json");
  fs::resize_file(big, std::uintmax_t{1} << 30); // sparse: no disk, but 1 GiB to read
  const std::uint64_t before = bytes_read_so_far();
  expect_error(drive_read(services.scope, r, "huge.json"), 0, "too_large",
               "The answer is too large for the window.");
  // Leaves 1 MiB for whatever else the process reads meanwhile, the counter file included; reading
  // the 1 GiB file would be 1024 times that.
  EXPECT_LT(bytes_read_so_far() - before, std::uint64_t{1} << 20);
}

TEST_F(FileCommands, WriteCreatesFoldersAndReplacesInOneStep) {
  ASSERT_TRUE(drive_write(services.scope, r, "Composer/new/d.json", "one"));
  EXPECT_EQ(read_all(root / "Composer/new/d.json"), "one");
  EXPECT_FALSE(fs::exists(root / "Composer/new/d.partial"));
  struct stat first;
  ::stat((root / "Composer/new/d.json").c_str(), &first);

  ASSERT_TRUE(drive_write(services.scope, r, "Composer/new/d.json", "two"));
  EXPECT_EQ(read_all(root / "Composer/new/d.json"), "two");
  struct stat second;
  ::stat((root / "Composer/new/d.json").c_str(), &second);
  // The old file still exists while the new one is written, so the two can't share an inode
  // number.
  EXPECT_NE(first.st_ino, second.st_ino) << "replaced by a rename, not rewritten in place";
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "Composer/new"), {}), 1);
}

TEST_F(FileCommands, WriteRefusesTheRootItselfAndWritesNothing) {
  // All four spell the root. The partial's name comes from the target's, so a write to the root
  // could leave a file beside it, in its parent.
  for (const char *rel : {"", ".", "./.", ".//./"}) {
    SCOPED_TRACE(rel);
    expect_error(drive_write(services.scope, r, rel, "x"), 0, "drive",
                 "Is a directory (os error 21)");
  }
  EXPECT_TRUE(fs::is_empty(root));
  EXPECT_EQ(std::distance(fs::directory_iterator(tree.path()), {}), 1) << "nothing beside it";
}

TEST_F(FileCommands, AFailedRenameLeavesThePartialBehind) {
  tree.mkdir("Smith/d.json/inside"); // a non-empty folder where the file should go
  // The bytes go to `d.partial` first, then the rename onto a non-empty folder fails, and the
  // draft's text stays there.
  const auto failed = drive_write(services.scope, r, "d.json", "x");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, "drive");
  EXPECT_EQ(read_all(root / "d.partial"), "x");
}

TEST_F(FileCommands, WriteNeverFollowsALinkAtThePartialsName) {
  const auto outside = tree.path() / "outside.txt";
  tree.write("outside.txt", "kept");
  fs::create_symlink(outside, root / "d.partial");
  // Error 40 is ELOOP, which Linux gives when an open with O_NOFOLLOW meets a symbolic link.
  expect_error(drive_write(services.scope, r, "d.json", "x"), 0, "drive",
               "Too many levels of symbolic links (os error 40)");
  EXPECT_EQ(read_all(outside), "kept");
  EXPECT_FALSE(fs::exists(root / "d.json"));
}

TEST_F(FileCommands, SpecialFilesAreRefusedWithoutWaitingOnThem) {
  // A FIFO never answered; a link to /dev/zero read without end.
  const auto fifo = root / "pipe.txt";
  // Opening a FIFO for reading normally blocks until some process opens it for writing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", root / "zero.txt");
  const struct {
    const char *what;
    std::function<CommandResult()> run;
  } cases[] = {
      {"read a FIFO", [&] { return drive_read(services.scope, r, "pipe.txt"); }},
      {"hash a FIFO", [&] { return drive_fingerprint(services.scope, r, "pipe.txt"); }},
      {"text of a FIFO", [&] { return drive_text(services.scope, r, "pipe.txt"); }},
      {"hash /dev/zero", [&] { return drive_fingerprint(services.scope, r, "zero.txt"); }},
      {"text of /dev/zero", [&] { return drive_text(services.scope, r, "zero.txt"); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // An empty optional stands for a command that gave no answer in time.
    const auto got = testing::within_limit(c.run, fifo);
    ASSERT_TRUE(got.has_value()) << "no answer";
    expect_error(*got, 0, "file", "That isn't a file.");
  }
  // The draft's partial file standing as a FIFO: the write neither waits nor writes.
  ASSERT_EQ(::mkfifo((root / "d.partial").c_str(), 0600), 0);
  // Opening a FIFO for writing normally blocks until a reader comes, so the refusal has to cover
  // the partial's open as well.
  const auto written = testing::within_limit(
      [&] { return drive_write(services.scope, r, "d.json", "x"); }, root / "d.partial");
  ASSERT_TRUE(written.has_value()) << "no answer";
  expect_error(*written, 0, "drive", "That isn't a file.");
  EXPECT_FALSE(fs::exists(root / "d.json"));
}

TEST(PartialPath, ReplacesTheLastExtension) {
  // A leading dot doesn't start an extension, so `.env` gains one. In `/r/a./` the trailing slash
  // is dropped and the bare dot counts as an empty extension, giving `/r/a.partial`.
  const struct {
    const char *target, *want;
  } cases[] = {
      {"/r/Composer/d1.json", "/r/Composer/d1.partial"},
      {"/r/notes", "/r/notes.partial"},
      {"/r/brief.final.json", "/r/brief.final.partial"},
      {"/r/.env", "/r/.env.partial"},
      {"/r/a./", "/r/a.partial"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(partial_path_for(c.target).native(), c.want) << c.target;
}

TEST_F(FileCommands, RevealShowsTheFolderThatHoldsThePath) {
  tree.write("Smith/Evidence/a.pdf");
  // The fake shell's launcher answers before launch returns.
  const auto reveal = [&](const std::string &rel) {
    std::optional<CommandResult> answer;
    drive_reveal(shell, services.scope, r, rel,
                 [&](CommandResult got) { answer = std::move(got); });
    // `value()` throws if the callback hasn't run by now.
    return answer.value();
  };
  // A folder is shown itself, a file through its parent, and a missing file's parent is shown too.
  // The empty path joins to the root plus a slash.
  const struct {
    const char *rel;
    std::string want;
  } cases[] = {
      {"Evidence/a.pdf", r + "/Evidence"},
      {"Evidence", r + "/Evidence"},
      {"Evidence/gone.pdf", r + "/Evidence"},
      {"", r + "/"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.rel);
    const auto answer = reveal(c.rel);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->is_null());
    ASSERT_FALSE(shell.launched.empty());
    EXPECT_EQ(shell.launched.back(), c.want);
  }
  shell.fail_launch = "`xdg-open /x` exited with status 4";
  expect_error(reveal("Evidence/a.pdf"), 0, "drive", "`xdg-open /x` exited with status 4");
}

TEST_F(FileCommands, RevealReturnsToTheDispatcherBeforeTheFileBrowserAnswers) {
  const auto program = tree.path() / "file-browser";
  // `exec` puts `sleep` in the shell's place, so the signal sent to the script's process ends the
  // sleep itself.
  testing::write_script(program, "exec sleep 300");
  // A long window: the answer can only come from the file browser's ending.
  testing::LauncherShell desktop(program, std::chrono::seconds(600));
  testing::Answers answers;
  ASSERT_TRUE(app::dispatch_command(
      desktop, services,
      testing::call_of("drive_reveal", {{"root", r}, {"relativePath", "Evidence/a.pdf"}},
                       answers)));
  // The file browser is still running, so an answer here would mean the command had waited for it
  // or given up early.
  EXPECT_EQ(answers.size(), 0u);
  ASSERT_EQ(desktop.pids().size(), 1u);
  ::kill(desktop.pids()[0], SIGTERM);
  const auto answer = answers.wait();
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->ok);
  EXPECT_EQ(answer->value["code"], "drive");
  EXPECT_EQ(answer->value["message"], program.native() + " " + r + "/Evidence ended by signal 15");
}

TEST_F(FileCommands, DispatchRunsTheTasksAndAnswersTheirRecords) {
  tree.write("Smith/a.txt", "hello");
  testing::Answers answers;
  ASSERT_TRUE(app::dispatch_command(
      shell, services,
      testing::call_of("drive_read", {{"root", r}, {"relativePath", "a.txt"}}, answers)));
  ASSERT_TRUE(app::dispatch_command(
      shell, services,
      testing::call_of("drive_fingerprint", {{"root", r}, {"relativePath", "gone"}}, answers)));
  const auto read = answers.wait(1);
  const auto fingerprint = answers.wait(2);
  ASSERT_TRUE(read && fingerprint);
  // The two tasks may finish in either order, so each reply is known by its outcome, not by its
  // place.
  for (const auto &reply : answers.all()) {
    if (reply.ok) {
      EXPECT_EQ(reply.value, "hello");
    } else {
      EXPECT_EQ(reply.value,
                Json::parse(R"({"status":404,"code":"missing",)"
                            R"("message":"The file isn't in the case folder any more."})"));
    }
  }
}

} // namespace
} // namespace ozt::drive
