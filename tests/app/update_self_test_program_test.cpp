// The update self-test through the real program: setup starts it from ZR_UPDATE_SELFTEST, the
// outcome line lands in the file and the program ends with status 0.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace ozt::app {
namespace {

namespace fs = std::filesystem;

TEST(UpdateSelfTestProgram, WritesTheCheckFailureAndExitsWithZero) {
  const fs::path program = fs::path(OZT_BINARY_DIR) / "brivel-ozt";
  if (!std::getenv("DISPLAY") || !fs::exists(program))
    GTEST_SKIP() << "needs the built program and a display (scripts/test gives both)";
  const fs::path dir = fs::temp_directory_path() / ("ozt-selftest-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "tmp" / "brivel-ozt-1" / "old");
  fs::create_directories(dir / "tmp" / "zarden-22");
  fs::create_directories(dir / "data");
  const fs::path outcome = dir / "outcome.txt";

  // The program's own temp and data folders; the rest of the environment (display, bus) stays.
  std::vector<std::string> env;
  for (char **e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!entry.starts_with("TMPDIR=") && !entry.starts_with("XDG_DATA_HOME=") &&
        !entry.starts_with("ZR_UPDATE_SELFTEST="))
      env.push_back(entry);
  }
  env.push_back("TMPDIR=" + (dir / "tmp").string());
  env.push_back("XDG_DATA_HOME=" + (dir / "data").string());
  env.push_back("ZR_UPDATE_SELFTEST=" + outcome.string());
  std::vector<char *> envp;
  for (auto &entry : env)
    envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string path = program.string();
  char *argv[] = {path.data(), nullptr};

  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  // The compiled-in endpoint is on a reserved domain: the check fails at name resolution,
  // within the facility's 30-second connect limit.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  pid_t ended = 0;
  while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (ended == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    FAIL() << "the program did not end after its self-test";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  std::ifstream in(outcome);
  const std::string line(std::istreambuf_iterator<char>(in), {});
  EXPECT_TRUE(line.starts_with("Err(\"check: error sending request for url (https://")) << line;
  EXPECT_TRUE(line.ends_with("\")\n")) << line;
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
  // The setup step ran: the stale session directories of earlier runs are gone.
  EXPECT_FALSE(fs::exists(dir / "tmp" / "brivel-ozt-1"));
  EXPECT_FALSE(fs::exists(dir / "tmp" / "zarden-22"));
  fs::remove_all(dir);
}

} // namespace
} // namespace ozt::app
