/*
 * Checks how relay_stream posts a JSON body and passes the event-stream answer on to the shell as
 * "stream" events under the caller's id. CannedLink plays the server, FakeShell keeps the events,
 * and relayed reduces them to pairs for comparison. The way the answer ends decides what the shell
 * sees last: a complete stream is followed by "end" with null, a refused one gives a single
 * "error", and a broken one just stops.
 */
#include "transfer/stream.hpp"

#include <gtest/gtest.h>

#include "support/fake_shell.hpp"
#include "transfer/fake_link.hpp"

namespace ozt::transfer {
namespace {

using testing::CannedLink;

// Every "stream" event as [event, data], checking the id on the way.
Json relayed(const ozt::testing::FakeShell &shell) {
  Json out = Json::array();
  for (const auto &e : shell.events()) {
    EXPECT_EQ(e.name, "stream");
    EXPECT_EQ(e.payload.begin().key(), "id");
    EXPECT_EQ(e.payload["id"], "s-1");
    out.push_back(Json::array({e.payload["event"], e.payload["data"]}));
  }
  return out;
}

TEST(RelayStream, RelaysEveryBlockThenEnd) {
  ozt::testing::FakeShell shell;
  CannedLink link;
  // The first block is cut inside its JSON and again between its two closing line feeds. The
  // server's own "error" event is relayed like the others and does not stop the stream, so "end"
  // still follows. The last line never gets its blank line and is dropped.
  link.pieces = {"event: parsed\ndata: {\"b\":1,", "\"a\":2}\n", "\nevent: error\ndata: x\n\n",
                 "data: no blank line\n"};
  const auto got = relay_stream(shell, link, "s-1", "/api/v1/x/read", Json{{"k", nullptr}});
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, nullptr);
  EXPECT_EQ(relayed(shell),
            Json::parse(R"([["parsed",{"a":2,"b":1}],["error","x"],["end",null]])"));
  // The payload keeps the order id, event, data, while the keys inside data are sorted: b came
  // before a and leaves after it.
  EXPECT_EQ(shell.events()[0].payload.dump(),
            R"({"id":"s-1","event":"parsed","data":{"a":2,"b":1}})");

  const auto &request = link.requests.at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/api/v1/x/read");
  EXPECT_EQ(*request.body, R"({"k":null})");
  EXPECT_EQ(request.timeout, std::chrono::seconds(600));
  EXPECT_EQ(request.headers, (decltype(request.headers){{"content-type", "application/json"},
                                                        {"accept", "text/event-stream"}}));
}

TEST(RelayStream, ARefusedAnswerGivesOneErrorEvent) {
  ozt::testing::FakeShell shell;
  CannedLink link;
  link.status = 403;
  // For a status outside 200 to 299 CannedLink joins the pieces in the answer's body instead of
  // streaming them, so the JSON cut in two is read whole.
  link.pieces = {R"({"error":{"code":"forbidden",)", R"("message":"Not your case."}})"};
  const auto got = relay_stream(shell, link, "s-1", "/api/v1/x", nullptr);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().to_json(),
            Json::parse(R"({"status":403,"code":"forbidden","message":"Not your case."})"));
  // The shell gets just the message; the status and code reach the caller through the returned
  // error.
  EXPECT_EQ(relayed(shell), Json::parse(R"([["error",{"error":"Not your case."}]])"));
  // A null body is sent as the JSON text null, not as an empty body.
  EXPECT_EQ(*link.requests.at(0).body, "null");
}

TEST(RelayStream, ABrokenStreamSendsNoEnd) {
  ozt::testing::FakeShell shell;
  CannedLink link;
  // The first block is closed and goes out before the break; the second has no blank line yet and
  // is lost. The caller learns of the break from the returned error, not from an event.
  link.pieces = {"data: 1\n\n", "data: 2"};
  link.body_error = "timed out";
  const auto got = relay_stream(shell, link, "s-1", "/api/v1/x", nullptr);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().to_json(), Json::parse(R"({"status":0,"code":"network",
      "message":"Can't reach Brivel OZT: timed out"})"));
  EXPECT_EQ(relayed(shell), Json::parse(R"([["message",1]])"));
}

TEST(RelayStream, NoAnswerOrNoTokenSendsNoEvent) {
  for (const bool token : {true, false}) {
    ozt::testing::FakeShell shell;
    CannedLink link;
    // A true token means that the token is what is missing. CannedLink returns no_token as the
    // outer error and no_answer inside the Exchange, so the two runs reach the caller by different
    // error paths.
    if (token)
      link.no_token = AppError::make(401, "signed_out", "Signed out.");
    else
      link.no_answer = server::HttpError{"connection refused"};
    const auto got = relay_stream(shell, link, "s-1", "/api/v1/x", nullptr);
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().code, token ? "signed_out" : "network");
    EXPECT_TRUE(shell.events().empty());
  }
}

} // namespace
} // namespace ozt::transfer
