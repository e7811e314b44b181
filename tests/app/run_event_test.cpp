/*
 * Checks that handling the exit event deletes the session temporary directory with its contents,
 * while the ready and exit-requested events leave it alone.
 */
#include "app/run_event.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/session_dir.hpp"

namespace ozt::app {
namespace {

namespace fs = std::filesystem;

TEST(RunEvents, OnlyTheExitEventRemovesTheSessionDirectory) {
  ASSERT_TRUE(base::ensure_session_temp_dir());
  // A file inside means the later removal has to be recursive; deleting an empty directory would
  // not do.
  std::ofstream(base::session_temp_dir() / "fetched.pdf") << "%PDF";
  for (const auto event : {RunEvent::Ready, RunEvent::ExitRequested})
    on_run_event(event);
  EXPECT_TRUE(fs::exists(base::session_temp_dir() / "fetched.pdf"));
  on_run_event(RunEvent::Exit);
  EXPECT_FALSE(fs::exists(base::session_temp_dir()));
  on_run_event(RunEvent::Exit); // nothing left to remove: still fine
  EXPECT_FALSE(fs::exists(base::session_temp_dir()));
}

} // namespace
} // namespace ozt::app
