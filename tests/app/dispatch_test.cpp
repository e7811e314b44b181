/*
 * Checks the dispatcher from name to answer, against a fake shell and test services. call_of ties
 * a call's reply to an Answers object, dispatch_command either refuses the name or takes the call,
 * and the test then waits on that object for the reply. Further tests look at which thread
 * answers, and use the task pool directly to check that waiting tasks do not block later ones and
 * that an exception comes back as an error value.
 */
#include "app/dispatch.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/fake_shell.hpp"
#include "support/task_pool.hpp"
#include "support/test_services.hpp"

namespace ozt::app {
namespace {

using testing::Answers;
using testing::call_of;
using testing::FakeShell;

// Dispatches one call and waits for its single answer.
base::Reply dispatch_and_wait(FakeShell &shell, const Services &services, const std::string &name,
                              Json args) {
  // Lives on this stack frame while the reply may come from another thread, so the wait below has
  // to come before the return.
  Answers answers;
  EXPECT_TRUE(dispatch_command(shell, services, call_of(name, std::move(args), answers)));
  auto reply = answers.wait();
  EXPECT_TRUE(reply.has_value()) << name << " was never answered";
  // With no reply the failure is already recorded above; the default Reply only lets the caller go
  // on to its own checks.
  return reply.value_or(base::Reply{});
}

TEST(DispatchNames, MatchesExactlyAndLeavesOthersUnanswered) {
  FakeShell shell;
  testing::TestServices services;
  using namespace std::string_literals;
  // Near misses of real names: a letter too many or too few, another case, a trailing space,
  // nothing at all. The s suffix keeps embedded NULs, so "auth_sign_in\0"s is 13 characters long
  // and must not match the 12-character name, as it would if compared as a C string.
  for (const std::string &name :
       {"open_cases"s, "Open_case"s, "open_case "s, ""s, "drive_fingerprints"s, "api"s,
        "drive_fingerprin"s, "auth_sign_in\0x"s, "auth_sign_in\0"s}) {
    SCOPED_TRACE(name);
    Answers answers;
    EXPECT_FALSE(dispatch_command(shell, services, call_of(name, Json::object(), answers)));
    // A refused name leaves the reply uncalled; the "not found" text comes from command_not_found,
    // which is checked apart from the dispatch.
    EXPECT_EQ(answers.size(), 0u);
  }
  EXPECT_EQ(base::command_not_found("open_cases"), "Command open_cases not found");
}

// Rows differ in what is wrong: a missing key, a wrong type, a byte outside 0 to 255. In {1, 256}
// the 1 is accepted and the text names 256, the element that does not fit.
TEST(DispatchArguments, WordsEachFailureAsTheReaderDoes) {
  FakeShell shell;
  testing::TestServices services;
  const struct {
    const char *name;
    Json args;
    const char *want;
  } cases[] = {
      {"open_case",
       {{"title", "T"}},
       "invalid args `matterId` for command `open_case`: command open_case missing required key "
       "matterId"},
      {"open_case",
       {{"matterId", 5}, {"title", "T"}},
       "invalid args `matterId` for command `open_case`: invalid type: integer `5`, expected a "
       "string"},
      {"open_case",
       {{"matterId", nullptr}, {"title", "T"}},
       "invalid args `matterId` for command `open_case`: invalid type: null, expected a string"},
      {"open_prefs",
       {{"pane", 3}},
       "invalid args `pane` for command `open_prefs`: invalid type: integer `3`, expected a "
       "string"},
      {"save_bytes_file",
       {{"dest", "/x"}, {"bytes", {1, 256}}},
       "invalid args `bytes` for command `save_bytes_file`: invalid value: integer `256`, expected "
       "u8"},
      {"save_bytes_file",
       {{"dest", "/x"}, {"bytes", {-1}}},
       "invalid args `bytes` for command `save_bytes_file`: invalid value: integer `-1`, expected "
       "u8"},
      {"save_bytes_file",
       {{"dest", "/x"}, {"bytes", {1.5}}},
       "invalid args `bytes` for command `save_bytes_file`: invalid type: floating point `1.5`, "
       "expected u8"},
      {"save_bytes_file",
       {{"dest", "/x"}, {"bytes", "abc"}},
       "invalid args `bytes` for command `save_bytes_file`: invalid type: string \"abc\", expected "
       "a sequence"},
      {"api_stream",
       {{"id", "s1"}, {"path", "/api/v1/x"}},
       "invalid args `body` for command `api_stream`: command api_stream missing required key "
       "body"},
      {"api_upload",
       {{"id", "u"}, {"matterId", "m"}, {"file", "/f"}},
       "invalid args `fields` for command `api_upload`: command api_upload missing required key "
       "fields"},
      // The first failing argument in table order is the one reported.
      {"drive_write",
       {{"root", true}, {"text", 1}},
       "invalid args `root` for command `drive_write`: invalid type: boolean `true`, expected a "
       "string"},
      {"drive_add",
       {{"root", "/r"}, {"subfolder", {1}}, {"file", "/f"}},
       "invalid args `subfolder` for command `drive_add`: invalid type: sequence, expected a "
       "string"},
      {"api_meta",
       {{"server", {{"a", 1}}}},
       "invalid args `server` for command `api_meta`: invalid type: map, expected a string"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.want);
    const auto reply = dispatch_and_wait(shell, services, c.name, c.args);
    EXPECT_FALSE(reply.ok);
    // The failure value is the bare string and not an object, and it is compared whole, so a
    // change of a single backtick or word fails here.
    EXPECT_EQ(reply.value, Json(c.want));
  }
}

TEST(DispatchArguments, RawBytesPayloadIsRefusedByKey) {
  FakeShell shell;
  testing::TestServices services;
  Answers answers;
  auto call = call_of("drive_allow", Json::object(), answers);
  // The arguments are an empty object, in which root is missing too; the expected text shows that
  // the bytes payload is reported instead of the missing key.
  call.raw_bytes = true;
  ASSERT_TRUE(dispatch_command(shell, services, std::move(call)));
  const auto reply = answers.wait();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->value, Json("invalid args `root` for command `drive_allow`: command drive_allow "
                               "expected a value for key root but the IPC call used a bytes "
                               "payload"));
}

TEST(DispatchArguments, OptionalAndValueKindsAcceptAbsenceAndNullAsTheyShould) {
  FakeShell shell;
  testing::TestServices services;
  // Each of these reads its arguments successfully, so the answer is the body's own, never an
  // argument failure text.
  const struct {
    const char *name;
    Json args;
  } accepted[] = {
      {"open_prefs", Json::object()},
      {"open_prefs", {{"pane", nullptr}, {"matterId", nullptr}}},
      {"api_request", {{"method", "GET"}, {"path", "/api/v1/me"}}},
      {"api_request", {{"method", "GET"}, {"path", "/api/v1/me"}, {"body", nullptr}}},
      {"api_upload", {{"id", "u"}, {"matterId", "m"}, {"file", "/f"}, {"fields", nullptr}}},
      {"api_stream", {{"id", "s"}, {"path", "/p"}, {"body", nullptr}}},
      {"save_bytes_file", {{"dest", "/x"}, {"bytes", Json::array()}}},
  };
  // A null body passes for api_stream, though the table above shows that leaving the key out is
  // refused: for that kind null is a value, not an absence.
  for (const auto &c : accepted) {
    SCOPED_TRACE(std::string(c.name) + " " + c.args.dump());
    const auto reply = dispatch_and_wait(shell, services, c.name, c.args);
    // The command itself may still fail here, for example on a path that does not exist. Only a
    // string that begins with "invalid args" counts against the row; rfind with position 0 tests
    // just the beginning.
    if (!reply.ok && reply.value.is_string()) {
      EXPECT_EQ(reply.value.get<std::string>().rfind("invalid args", 0), std::string::npos)
          << reply.value;
    }
  }
}

TEST(DispatchTasks, ArgumentFailureComesFromTheTask) {
  FakeShell shell;
  testing::TestServices services;
  Answers answers;
  const auto dispatching = std::this_thread::get_id();
  std::atomic<bool> answered_on_dispatching_thread{false};
  auto call = call_of("drive_status", Json::object(), answers);
  // Copied out before call.reply is replaced, and captured by value because call is moved into the
  // dispatcher below.
  auto inner = call.reply;
  call.reply = [&, inner](base::Reply r) {
    // The task pool starts a thread whenever none is idle, so when the answer comes is not
    // fixed; where it comes from is.
    if (std::this_thread::get_id() == dispatching)
      answered_on_dispatching_thread = true;
    // Passed on only after the flag is set, so the flag is settled by the time answers.wait()
    // returns.
    inner(std::move(r));
  };
  ASSERT_TRUE(dispatch_command(shell, services, std::move(call)));
  const auto reply = answers.wait();
  ASSERT_TRUE(reply);
  EXPECT_FALSE(answered_on_dispatching_thread);
  EXPECT_EQ(reply->value, Json("invalid args `root` for command `drive_status`: command "
                               "drive_status missing required key root"));
}

TEST(DispatchTasks, AWaitingTaskNeverStarvesAnother) {
  // A task that waits for a later task must not stop it from starting, however many wait.
  constexpr int kWaiters = 40;
  // The locals below are shared with the tasks by reference; released is read and written under
  // mu, while finished is atomic because the last loop reads it without the lock.
  std::mutex mu;
  std::condition_variable cv;
  bool released = false;
  std::atomic<int> finished{0};
  for (int i = 0; i < kWaiters; ++i) {
    ASSERT_TRUE(support::task_pool().submit([&] {
      std::unique_lock lock(mu);
      // The predicate also covers a waiter that starts after the release: it finds released true
      // and does not wait for a notification that has already gone.
      cv.wait(lock, [&] { return released; });
      ++finished;
    }));
  }
  // Task 41 is the one that frees the 40 before it. A pool limited to 40 threads would have them
  // all waiting and never reach it.
  ASSERT_TRUE(support::task_pool().submit([&] {
    std::lock_guard lock(mu);
    released = true;
    cv.notify_all();
  }));
  std::unique_lock lock(mu);
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return released; }));
  // The waiters need mu to return from their wait; were it still held here, finished would stay
  // short of 40.
  lock.unlock();
  // Gives the waiters up to 1000 × 5 ms, about 5 seconds, to wake and count themselves.
  for (int i = 0; i < 1000 && finished.load() < kWaiters; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(finished.load(), kWaiters);
}

TEST(DispatchTasks, BlockingWorkThatThrowsBecomesATaskFailure) {
  const auto ok = support::run_blocking([] { return 42; });
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok, 42);
  // The return type is spelled out because a body that only throws would be deduced as void.
  const auto failed = support::run_blocking([]() -> int { throw std::runtime_error("boom"); });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text, "task panicked with message \"boom\"");
}

TEST(DispatchAnswers, ImmediateCommandsAnswerBeforeReturning) {
  FakeShell shell;
  testing::TestServices services;
  Answers answers;
  ASSERT_TRUE(dispatch_command(shell, services, call_of("open_case", {{"title", "x"}}, answers)));
  // Read without waiting, so the answer must already be there when dispatch_command returns.
  // matterId is missing, so this is an argument failure, given at once where drive_status gives
  // its own from a task.
  EXPECT_EQ(answers.size(), 1u);
}

} // namespace
} // namespace ozt::app
