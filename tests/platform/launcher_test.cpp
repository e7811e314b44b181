/*
 * Runs small shell scripts through start_launcher and checks what its callback answers, when, and
 * what becomes of the process. The fixture turns the callback into a future, so a test can wait
 * for the answer with a limit. The return value says at once whether a process started; the future
 * says how it ended, or that the window passed first. Processes are looked up in /proc, so the
 * checks need Linux.
 */
#include "platform/launcher.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "support/launcher_shell.hpp"
#include "support/test_files.hpp"

namespace ozt::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Answer = std::expected<void, std::string>;

class Launcher : public ::testing::Test {
protected:
  ~Launcher() override { fs::remove_all(dir); }

  // Starts `program` on `target`; the answer arrives in the returned future.
  std::pair<std::expected<pid_t, std::string>, std::future<Answer>>
  start(const fs::path &program, const std::string &target, std::chrono::milliseconds window) {
    // A promise can't be copied, so a shared pointer holds it and keeps it alive in the callback
    // after start() returns. A second answer would throw, since a promise takes one value.
    auto answered = std::make_shared<std::promise<Answer>>();
    auto future = answered->get_future();
    auto started = start_launcher(
        program.native(), target, [answered](Answer a) { answered->set_value(std::move(a)); },
        window);
    return {std::move(started), std::move(future)};
  }

  // Waits until the process is gone from the process table, which needs it reaped.
  static bool reaped(pid_t pid) {
    // A child that ended but was not waited for keeps its /proc entry as a zombie. The loop allows
    // 1000 waits of 10 ms, ten seconds, for the entry to go.
    const auto entry = "/proc/" + std::to_string(pid);
    for (int i = 0; i < 1000 && fs::exists(entry); ++i)
      std::this_thread::sleep_for(10ms);
    return !fs::exists(entry);
  }

  fs::path dir = testing::make_test_dir("ozt-launcher");
};

TEST_F(Launcher, AnEndingWithinTheWindowIsTheAnswer) {
  const struct {
    const char *name, *body;
    std::string want; // after "<program> <target> "; empty: success
  } cases[] = {
      {"opens", "exit 0", ""},
      {"fails", "exit 3", "exited with status 3"},
      {"dies", "kill -TERM $$", "ended by signal 15"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const auto program = dir / c.name;
    testing::write_script(program, c.body);
    // The 30 s wait below is shorter than this 60 s window, so an answer in time comes from the
    // script's ending and not from the window running out.
    auto [started, answer] = start(program, "https://firm.example/a b", 60s);
    ASSERT_TRUE(started.has_value()) << started.error();
    ASSERT_EQ(answer.wait_for(30s), std::future_status::ready);
    const auto got = answer.get();
    if (c.want.empty()) {
      EXPECT_TRUE(got.has_value()) << got.error();
    } else {
      ASSERT_FALSE(got.has_value());
      EXPECT_EQ(got.error(), program.native() + " https://firm.example/a b " + c.want);
    }
    EXPECT_TRUE(reaped(*started));
  }
}

TEST_F(Launcher, RefusesWhatCannotStartWithoutRunningAnything) {
  const auto marker = dir / "ran";
  const auto program = dir / "launcher";
  testing::write_script(program, "touch " + marker.native());
  for (const std::string target : {"", "-x", "--help"}) {
    SCOPED_TRACE(target);
    auto [started, answer] = start(program, target, 60s);
    ASSERT_FALSE(started.has_value());
    EXPECT_EQ(started.error(), "refused to hand `" + target + "` to " + program.native());
  }
  auto [missing, answer] = start(dir / "absent", "https://firm.example", 60s);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(),
            "cannot start " + (dir / "absent").native() + ": No such file or directory");
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(Launcher, ReturnsWhileALauncherThatNeverEndsRunsThenReapsIt) {
  const auto program = dir / "browser";
  // exec puts sleep in the shell's place under the same pid, so the SIGTERM below reaches the
  // sleep itself.
  testing::write_script(program, "exec sleep 300");

  // A long window: the answer can only come from the launcher's ending.
  auto [started, answer] = start(program, "https://firm.example", 600s);
  ASSERT_TRUE(started.has_value()) << started.error();
  EXPECT_TRUE(testing::still_running(*started));
  EXPECT_EQ(answer.wait_for(0s), std::future_status::timeout);
  ::kill(*started, SIGTERM);
  ASSERT_EQ(answer.wait_for(30s), std::future_status::ready);
  EXPECT_FALSE(answer.get().has_value());
  EXPECT_TRUE(reaped(*started));

  // A short one: past it the launch counts as done while the launcher goes on.
  auto [running, done] = start(program, "https://firm.example", 50ms);
  ASSERT_TRUE(running.has_value()) << running.error();
  ASSERT_EQ(done.wait_for(30s), std::future_status::ready);
  EXPECT_TRUE(done.get().has_value());
  EXPECT_TRUE(testing::still_running(*running));
  ::kill(*running, SIGTERM);
  // The answer was given long before this ending, yet the process must still be reaped.
  EXPECT_TRUE(reaped(*running));
}

TEST_F(Launcher, KeepsTheProgramsDescriptorsFromTheLauncher) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0); // inheritable, as a socket opened without CLOEXEC would be
  struct stat info {};
  // Both ends of a pipe share one inode number on Linux, and /proc shows them as pipe:[number], so
  // one number finds either end.
  ASSERT_EQ(::fstat(ends[0], &info), 0);
  const auto program = dir / "launcher";
  testing::write_script(program,
                        R"(for f in /proc/$$/fd/*; do readlink "$f"; done > "$1"; exit 0)");
  const auto listing = dir / "fds";
  auto [started, answer] = start(program, listing.native(), 60s);
  ASSERT_TRUE(started.has_value()) << started.error();
  ASSERT_EQ(answer.wait_for(30s), std::future_status::ready);
  EXPECT_TRUE(answer.get().has_value());
  const auto fds = testing::read_all(listing);
  // This also proves that the script wrote its listing; an empty file would pass the next check
  // for nothing.
  EXPECT_NE(fds.find("/dev/null"), std::string::npos) << fds;
  EXPECT_EQ(fds.find("pipe:[" + std::to_string(info.st_ino) + "]"), std::string::npos) << fds;
  ::close(ends[0]);
  ::close(ends[1]);
}

} // namespace
} // namespace ozt::platform
