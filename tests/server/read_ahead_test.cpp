#include <algorithm>
#include <chrono>
#include <limits>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "server/commands.hpp"
#include "server/read_ahead.hpp"
#include "server/session_fixture.hpp"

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

TEST(ReadAhead, APageWhoseReadCouldNotStartIsNotWaitedFor) {
  ReadAhead ahead(4, [](std::function<void()>) { return false; });
  Json first = Json::object();
  first["items"] = Json(std::vector<Json>(200, Json::object()));
  first["nextCursor"] = "200";
  ahead.follow("https://s", kFirst, first,
               [](const std::string &) -> std::expected<Json, base::AppError> { return Json(); });
  EXPECT_FALSE(ahead.take("https://s", kFirst + "&cursor=200").has_value());
}

// A case of `total` rows served by cursor in pages of `page`; the cursor is the first row's
// number. `fail_once` names a cursor whose first request is answered 500.
class ReadAheadList : public ::testing::Test {
protected:
  ReadAheadList() {
    service.route("GET", kList, [this](const httplib::Request &q, httplib::Response &r) {
      const std::size_t start = q.has_param("cursor") ? std::stoul(q.get_param_value("cursor")) : 0;
      {
        std::lock_guard lock(mu);
        if (q.has_param("cursor") && q.get_param_value("cursor") == fail_once &&
            failed.insert(fail_once).second) {
          r.status = 500;
          return;
        }
      }
      r.set_content(page_json(start).dump(), "application/json");
    });
    testing::sign_in_directly(auth, keychain, service);
  }
  ~ReadAheadList() override { service.stop(); }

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
};

TEST_F(ReadAheadList, PagesReadAheadAnswerTheAsksOnceEachAndNoFurtherThanTheDepth) {
  ASSERT_TRUE(ask(0).has_value());
  // Four pages past the last ask, and not one more.
  ASSERT_TRUE(seen(5));
  for (std::size_t start = 200; start < total; start += page) {
    SCOPED_TRACE(start);
    const auto got = ask(start);
    ASSERT_TRUE(got.has_value()) << got.error().message;
    EXPECT_EQ(*got, page_json(start));
    EXPECT_LE(service.count(kList), start / page + 1 + 4);
  }
  std::vector<std::string> want{""};
  for (std::size_t start = 200; start < total; start += page)
    want.push_back(std::to_string(start));
  EXPECT_EQ(asked(), want);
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
