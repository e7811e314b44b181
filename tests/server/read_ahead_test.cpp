#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "server/commands.hpp"
#include "server/read_ahead.hpp"
#include "server/session_fixture.hpp"
#include "support/json_text.hpp"

namespace ozt::server {
namespace {

using namespace std::chrono_literals;
using testing::StandInService;

const std::string kList = "/api/v1/matters/m1/evidence";
const std::string kFirst = kList + "?limit=200&sort=code&order=asc";

TEST(NextEvidencePage, FollowsTheCursorAsThePageWritesItAndStopsAtTheLimit) {
  const struct {
    std::string name, path;
    std::size_t before, items;
    Json cursor;
    std::optional<std::string> want; // nullopt: no page after it
    std::size_t rows = 0;
  } cases[] = {
      {"first page", kFirst, 0, 200, "c 2/é", kFirst + "&cursor=c+2%2F%C3%A9", 200},
      {"a later page", kFirst + "&cursor=abc", 200, 200, "def", kFirst + "&cursor=def", 400},
      {"a filtered list", kFirst + "&q=memo&cursor=a", 200, 3, "b", kFirst + "&q=memo&cursor=b",
       203},
      {"one row short of the limit", kFirst + "&cursor=a", 19'799, 200, "b", kFirst + "&cursor=b",
       19'999},
      {"at the limit", kFirst + "&cursor=a", 19'800, 200, "b", std::nullopt},
      {"the last page", kFirst + "&cursor=a", 200, 200, nullptr, std::nullopt},
      {"a page of no rows", kFirst + "&cursor=a", 200, 0, "b", std::nullopt},
      {"an empty cursor", kFirst, 0, 200, "", std::nullopt},
      {"a cursor that is a number", kFirst, 0, 200, 7, std::nullopt},
      {"another list", "/api/v1/matters/m1/witnesses?limit=200", 0, 200, "b", std::nullopt},
      {"an evidence item", "/api/v1/matters/m1/evidence/e1?x=1", 0, 200, "b", std::nullopt},
      {"no case id", "/api/v1/matters//evidence?limit=200", 0, 200, "b", std::nullopt},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Json answer = Json::object();
    answer["items"] = Json(std::vector<Json>(c.items, Json::object()));
    answer["nextCursor"] = c.cursor;
    const auto got = next_evidence_page(c.path, c.before, answer);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) { // braced: the gtest macros hide an else
      EXPECT_EQ(got->path, *c.want);
      EXPECT_EQ(got->rows_before, c.rows);
    }
  }
}

// A page of 200 rows whose cursor is the number of rows before the next page.
Json stub_page(std::size_t start) {
  Json page = Json::object();
  page["items"] = Json(std::vector<Json>(200, Json{{"code", "E"}}));
  page["nextCursor"] = std::to_string(start + 200);
  return page;
}

std::string stub_path(std::size_t start) { return kFirst + "&cursor=" + std::to_string(start); }

TEST(ReadAhead, APageWhoseReadCouldNotStartIsNotWaitedFor) {
  ReadAhead ahead({}, [](std::function<void()>) { return false; });
  ahead.follow("https://s", kFirst, stub_page(0),
               [](const std::string &) -> std::expected<Json, base::AppError> { return Json(); });
  EXPECT_FALSE(ahead.take("https://s", stub_path(200), true).has_value());
}

TEST(ReadAhead, ReadingPausesAtTheLimitsAndGoesOnOnceThePageTakesWhatIsHeld) {
  const std::size_t page_bytes = [] {
    std::string text;
    support::write_json(text, stub_page(200));
    return text.size();
  }();
  const struct {
    std::string name;
    ReadAheadLimits limits;
  } cases[] = {
      {"three pages", {3, std::size_t{1} << 30}},
      // Reads go on while less is held than the bound, so the third page passes it.
      {"two and a half pages of text", {100, page_bytes * 5 / 2}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Reads run here, on the test's thread, when the test says.
    std::vector<std::function<void()>> queued;
    std::vector<std::string> fetched;
    ReadAhead ahead(c.limits, [&](std::function<void()> task) {
      queued.push_back(std::move(task));
      return true;
    });
    const auto run_reads = [&] {
      for (auto tasks = std::exchange(queued, {}); auto &task : tasks)
        task();
    };
    ahead.follow("https://s", kFirst, stub_page(0),
                 [&](const std::string &path) -> std::expected<Json, base::AppError> {
                   fetched.push_back(path);
                   return stub_page(std::stoul(path.substr(path.rfind('=') + 1)));
                 });
    run_reads();
    EXPECT_EQ(fetched, (std::vector{stub_path(200), stub_path(400), stub_path(600)}));
    const auto taken = ahead.take("https://s", stub_path(200), true);
    ASSERT_TRUE(taken.has_value());
    ASSERT_EQ(taken->after.size(), 2u);
    EXPECT_EQ(taken->after[1].path, stub_path(600));
    run_reads();
    ASSERT_EQ(fetched.size(), 6u);
    EXPECT_EQ(fetched.back(), stub_path(1200));
  }
}

// A case of `total` rows served by cursor in pages of `page`; the cursor is the first row's
// number. `fail_once` names a cursor whose first request is answered 500.
class ReadAheadList : public ::testing::Test {
protected:
  ReadAheadList() {
    service.route("GET", kList, [this](const httplib::Request &q, httplib::Response &r) {
      const std::size_t start = q.has_param("cursor") ? std::stoul(q.get_param_value("cursor")) : 0;
      {
        std::unique_lock lock(mu);
        if (q.has_param("cursor") && q.get_param_value("cursor") == fail_once &&
            failed.insert(fail_once).second) {
          r.status = 500;
          return;
        }
        // A ceiling, not a measure: the test releases it.
        released.wait_for(lock, 10s, [&] {
          return !q.has_param("cursor") || q.get_param_value("cursor") != stall_at;
        });
      }
      r.set_content(page_json(start).dump(), "application/json");
    });
    testing::sign_in_directly(auth, keychain, service);
  }
  ~ReadAheadList() override {
    release_stall();
    service.stop();
  }

  Json page_json(std::size_t start) const {
    Json answer = Json::object();
    const std::size_t end = std::min(start + page, total);
    Json items = Json::array();
    for (std::size_t i = start; i < end; ++i)
      items.push_back(Json{{"code", "E-" + std::to_string(i)}});
    answer["items"] = items;
    answer["nextCursor"] = end < total ? Json(std::to_string(end)) : Json(nullptr);
    answer["total"] = total;
    if (start == padded)
      answer["padding"] = std::string(std::size_t{5} << 20, 'x');
    return answer;
  }
  std::string path_at(std::size_t start) const {
    return start == 0 ? kFirst : kFirst + "&cursor=" + std::to_string(start);
  }
  CommandResult ask(std::size_t start) {
    return api_request(auth, keychain, "GET", path_at(start), std::nullopt);
  }
  base::Reply ask_with_ahead(std::size_t start) {
    return api_request_with_ahead(auth, keychain, "GET", path_at(start), std::nullopt);
  }
  void release_stall() {
    std::lock_guard lock(mu);
    stall_at.clear();
    released.notify_all();
  }
  // The cursors the service was asked for, in order ("" for the first page).
  std::vector<std::string> asked() const {
    std::vector<std::string> out;
    for (const auto &r : service.requests(kList))
      out.push_back(r.params.count("cursor") ? r.params.find("cursor")->second : "");
    return out;
  }
  // Waits for the service to have seen `n` requests of the list; a ceiling, not a measure.
  bool seen(std::size_t n) const {
    for (int i = 0; i < 5000 && service.count(kList) < n; ++i)
      std::this_thread::sleep_for(1ms);
    return service.count(kList) >= n;
  }

  StandInService service;
  MemoryKeychain keychain;
  AuthState auth; // last: its reads ahead end before the keychain goes
  std::size_t total = 2'000, page = 200;
  // The page whose answer carries 5 MiB more than its rows.
  std::size_t padded = std::numeric_limits<std::size_t>::max();
  std::mutex mu;
  std::string fail_once;        // guarded by mu
  std::set<std::string> failed; // guarded by mu
  std::string stall_at;         // guarded by mu; the cursor whose answer waits for release_stall
  std::condition_variable released;
};

TEST_F(ReadAheadList, PagesReadAheadAnswerTheAsksOnceEach) {
  ASSERT_TRUE(ask(0).has_value());
  for (std::size_t start = 200; start < total; start += page) {
    SCOPED_TRACE(start);
    const auto got = ask(start);
    ASSERT_TRUE(got.has_value()) << got.error().message;
    EXPECT_EQ(*got, page_json(start));
  }
  std::vector<std::string> want{""};
  for (std::size_t start = 200; start < total; start += page)
    want.push_back(std::to_string(start));
  EXPECT_EQ(asked(), want);
}

TEST_F(ReadAheadList, AnAskTakesThePagesReadAfterItButNoPageStillBeingRead) {
  {
    std::lock_guard lock(mu);
    stall_at = "1200";
  }
  ASSERT_TRUE(ask(0).has_value());
  ASSERT_TRUE(seen(7)); // up to 1200, whose answer waits
  const auto reply = ask_with_ahead(200);
  ASSERT_TRUE(reply.ok) << reply.value.dump();
  ASSERT_TRUE(reply.value_json.has_value());
  EXPECT_EQ(Json::parse(*reply.value_json), page_json(200));
  ASSERT_EQ(reply.ahead.size(), 4u); // 400 to 1000: 1200 is still being read
  for (std::size_t i = 0; i < reply.ahead.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reply.ahead[i].path, path_at(400 + 200 * i));
    EXPECT_EQ(Json::parse(reply.ahead[i].json), page_json(400 + 200 * i));
  }
  release_stall();
  // The page's next ask waits for the page under way, then takes what was read after it.
  const auto next = ask_with_ahead(1200);
  ASSERT_TRUE(next.ok);
  EXPECT_EQ(Json::parse(*next.value_json), page_json(1200));
  for (std::size_t i = 0; i < next.ahead.size(); ++i)
    EXPECT_EQ(next.ahead[i].path, path_at(1400 + 200 * i));
  ASSERT_TRUE(seen(10));
  const auto cursors = asked();
  EXPECT_EQ(std::set<std::string>(cursors.begin(), cursors.end()).size(), cursors.size());
}

TEST_F(ReadAheadList, HeldPagesNeverReachAnotherSessionOrList) {
  // Each time the whole list is held, then the session or the list changes, and the page's ask
  // of a held page goes to the service and comes back alone.
  const struct {
    std::string name;
    std::function<void()> change;
  } cases[] = {
      {"signed out and in again",
       [&] {
         ASSERT_TRUE(auth_sign_out(auth, keychain).has_value());
         testing::sign_in_directly(auth, keychain, service);
       }},
      {"another list of the case",
       [&] {
         ASSERT_TRUE(
             api_request(auth, keychain, "GET", kFirst + "&q=memo", std::nullopt).has_value());
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = service.count(kList);
    ASSERT_TRUE(ask(0).has_value());
    ASSERT_TRUE(seen(before + 10));
    c.change();
    const auto reply = ask_with_ahead(400);
    ASSERT_TRUE(reply.ok) << reply.value.dump();
    EXPECT_FALSE(reply.value_json.has_value()); // not a held page's text
    EXPECT_TRUE(reply.ahead.empty());
    EXPECT_EQ(reply.value, page_json(400));
  }
}

TEST_F(ReadAheadList, NeverReadsPastTwentyThousandRows) {
  total = 50'000;
  page = 2'000;
  for (std::size_t start = 0; start < 20'000; start += page)
    ASSERT_TRUE(ask(start).has_value());
  // A list stopped at the limit asks for no page past it, and neither does reading ahead.
  const auto cursors = asked();
  ASSERT_EQ(cursors.size(), 10u);
  EXPECT_EQ(cursors.back(), "18000");
}

TEST_F(ReadAheadList, AFailedReadIsNotKeptAndThePageIsAskedForAgain) {
  {
    std::lock_guard lock(mu);
    fail_once = "400";
  }
  ASSERT_TRUE(ask(0).has_value());
  ASSERT_TRUE(seen(3)); // the first page, then 200, then 400 refused
  const auto second = ask(200);
  ASSERT_TRUE(second.has_value());
  const auto third = ask(400);
  ASSERT_TRUE(third.has_value()) << third.error().message;
  EXPECT_EQ(*third, page_json(400));
  const auto cursors = asked();
  EXPECT_EQ(std::count(cursors.begin(), cursors.end(), "400"), 2);
}

TEST_F(ReadAheadList, APageLargerThanAnyRealPageIsNotHeldAndIsAskedForAgain) {
  padded = 200;
  ASSERT_TRUE(ask(0).has_value());
  ASSERT_TRUE(seen(2)); // the first page, then 200 read ahead and refused by its size
  const auto fat = ask(200);
  ASSERT_TRUE(fat.has_value()) << fat.error().message;
  // Compared by hand: a failing EXPECT_EQ would print both 5 MiB answers.
  const auto want = page_json(200);
  for (const auto &[key, value] : want.items()) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(fat->contains(key) && (*fat)[key] == value);
  }
  EXPECT_EQ(fat->size(), want.size());
  const auto cursors = asked();
  EXPECT_EQ(std::count(cursors.begin(), cursors.end(), "200"), 2);
}

TEST_F(ReadAheadList, SigningOutLetsGoOfEveryPageHeld) {
  ASSERT_TRUE(ask(0).has_value());
  ASSERT_TRUE(seen(2)); // page 200 read ahead
  ASSERT_TRUE(auth_sign_out(auth, keychain).has_value());
  const auto signed_out = ask(200);
  ASSERT_FALSE(signed_out.has_value());
  EXPECT_EQ(signed_out.error().code, "signed_out");
  testing::sign_in_directly(auth, keychain, service);
  const auto again = ask(200);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, page_json(200));
  // The new session's page came from the service, not from what the old one held.
  const auto cursors = asked();
  EXPECT_EQ(std::count(cursors.begin(), cursors.end(), "200"), 2);
}

TEST_F(ReadAheadList, AListAskedFromItsStartAgainIsReadAgain) {
  ASSERT_TRUE(ask(0).has_value());
  ASSERT_TRUE(seen(5));
  ASSERT_TRUE(ask(0).has_value());
  ASSERT_TRUE(ask(200).has_value());
  // Page 200 was asked of the service once per reading of the list, never served from before.
  const auto cursors = asked();
  EXPECT_EQ(std::count(cursors.begin(), cursors.end(), "200"), 2);
}

} // namespace
} // namespace ozt::server
