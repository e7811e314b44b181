#include "transfer/commands.hpp"

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "app/dispatch.hpp"
#include "server/session_fixture.hpp"
#include "support/fake_shell.hpp"
#include "support/test_files.hpp"
#include "support/test_services.hpp"
#include "transfer/event_stream.hpp"
#include "transfer/service_link.hpp"
#include "transfer/stream.hpp"

namespace ozt::transfer {
namespace {

using namespace std::chrono_literals;
using ozt::testing::Answers;
using ozt::testing::call_of;
using ozt::testing::FakeShell;
using ozt::testing::StandInService;

// The multipart post, the download and the streamed answer through the dispatcher, against the
// stand-in service.
class TransferCommands : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = ozt::testing::make_test_dir("ozt-transfer-commands");
    services_.scope.allow_directory(dir_, true);
    ozt::testing::sign_in_directly(services_.auth, services_.keychain, service_);
  }
  void TearDown() override {
    service_.stop(); // a stream handler may still be waiting on shell_
    std::filesystem::remove_all(dir_);
  }

  // Dispatches one command and blocks up to 30 s for its reply. It uses EXPECT because the fatal
  // ASSERT macros need a function that returns void; a missing reply therefore becomes a failed
  // one, "no answer", and the test can go on to its own checks.
  base::Reply call(const std::string &name, Json args) {
    Answers answers;
    EXPECT_TRUE(app::dispatch_command(shell_, services_, call_of(name, std::move(args), answers)));
    const auto reply = answers.wait(1, 30s);
    EXPECT_TRUE(reply.has_value());
    return reply.value_or(base::Reply{false, "no answer"});
  }

  // Members are destroyed in reverse order, shell_ before service_, although stream routes use
  // shell_. TearDown has to stop the service before that happens.
  std::filesystem::path dir_;
  StandInService service_;
  ozt::testing::TestServices services_;
  FakeShell shell_;
};

TEST_F(TransferCommands, MultipartPostsTheFileAsAFormPart) {
  const auto file = dir_ / "Complaint \"final\".pdf";
  // The explicit length of 12 (8 for the signature, then CR, LF, NUL and FF) keeps the bytes from
  // ending at the NUL. CR LF and FF would show up a text conversion on the way.
  std::ofstream(file, std::ios::binary) << std::string("%PDF-1.7\r\n\0\xff", 12);
  service_.route("POST", "/api/v1/firms/f1/caption",
                 [&](const httplib::Request &q, httplib::Response &r) {
                   // The call names the field "plea ding", yet the part must arrive as "pleading":
                   // the space is dropped before sending.
                   if (!service_.authorized(q) || q.files.size() != 1 || !q.has_file("pleading")) {
                     r.status = 400;
                     return;
                   }
                   const auto part = q.get_file_value("pleading");
                   Json answer = Json::object();
                   answer["filename"] = part.filename;
                   answer["type"] = part.content_type;
                   answer["size"] = part.content.size();
                   answer["intact"] = part.content == std::string("%PDF-1.7\r\n\0\xff", 12);
                   r.set_content(answer.dump(), "application/json");
                 });
  const auto reply =
      call("api_multipart",
           {{"path", "/api/v1/firms/f1/caption"}, {"file", file.native()}, {"field", "plea ding"}});
  ASSERT_TRUE(reply.ok) << reply.value.dump();
  // The keys come out sorted, not in the order the route set them. The quotes of the file name
  // have become underscores, since a bare quote would end the quoted name in the part's header.
  EXPECT_EQ(reply.value.dump(), R"({"filename":"Complaint _final_.pdf","intact":true,)"
                                R"("size":12,"type":"application/pdf"})");
}

TEST_F(TransferCommands, SaveFileWritesTheDownloadInPlace) {
  // The length 15 takes in the NUL that closes the literal, so the body has one NUL inside and one
  // at its end, and a copy that treats it as a C string comes out short.
  const std::string bytes("PK\x03\x04 export \0\xfe", 15);
  service_.route("GET", "/api/v1/matters/m 1/export",
                 [&](const httplib::Request &q, httplib::Response &r) {
                   if (!service_.authorized(q)) {
                     r.status = 401;
                     return;
                   }
                   r.set_content(bytes, "application/zip");
                 });
  const auto dest = dir_ / "export.zip";
  // Writing over this file without truncating or replacing it would leave its tail behind the 15
  // new bytes, and the comparison below would fail.
  std::ofstream(dest) << "an older file, longer than the download";
  const auto reply =
      call("api_save_file", {{"path", "/api/v1/matters/m 1/export"}, {"dest", dest.native()}});
  ASSERT_TRUE(reply.ok) << reply.value.dump();
  EXPECT_EQ(reply.value, nullptr);
  EXPECT_EQ(ozt::testing::read_all(dest), bytes);
}

TEST_F(TransferCommands, SaveFileWritesTheDownloadAsItArrives) {
  const auto dest = dir_ / "export.zip";
  auto sent = std::make_shared<std::atomic<std::uint64_t>>(0);
  // Both start at values that fail the checks below, so the test cannot pass if the midway hook
  // never runs.
  std::uintmax_t on_disk_midway = 0;
  bool dest_midway = true;
  // What the folder holds: the download goes to a sibling of `dest` until it is whole.
  const auto on_disk = [&] {
    std::uintmax_t total = 0;
    std::error_code ec;
    // The error_code overloads matter here: the download may rename or remove a file between
    // listing and measuring, and an exception would be thrown on the service's thread.
    for (std::filesystem::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec))
      total += std::filesystem::file_size(it->path(), ec);
    return total;
  };
  // Two thirds in, the service waits until most of what it sent is on disk: a download held
  // in memory until its end would never get there.
  service_.route("GET", "/api/v1/export",
                 ozt::testing::repeated_body(
                     "application/zip", "PK", 48u << 20, sent, [&](std::uint64_t so_far) {
                       // The hook acts at exactly 32 MiB of the 48, which the running count has to
                       // hit; chunks that step over that value would leave the midway results
                       // unset.
                       if (so_far != 32u << 20)
                         return;
                       // Waits at most 3000 times 10 ms, about 30 s. Half of the 32 MiB sent is
                       // enough, because the rest may still be in socket or file buffers.
                       for (int i = 0; i < 3000 && on_disk() < 16u << 20; ++i)
                         std::this_thread::sleep_for(10ms);
                       on_disk_midway = on_disk();
                       dest_midway = std::filesystem::exists(dest);
                     }));
  const auto reply = call("api_save_file", {{"path", "/api/v1/export"}, {"dest", dest.native()}});
  ASSERT_TRUE(reply.ok) << reply.value.dump();
  EXPECT_GE(on_disk_midway, 16u << 20);
  EXPECT_FALSE(dest_midway) << "the file appears only once whole";
  EXPECT_EQ(std::filesystem::file_size(dest), 48u << 20);
  // The folder's total equals the size of dest alone, so the sibling that took the download is
  // gone.
  EXPECT_EQ(on_disk(), 48u << 20);
}

TEST_F(TransferCommands, RefusedAnswersAreNotSentAgain) {
  const auto error = StandInService::error_body("expired", "Sign in again.");
  for (const auto *method : {"POST", "GET"})
    service_.route(method, "/api/v1/x", [&](const httplib::Request &, httplib::Response &r) {
      r.status = 401;
      r.set_content(error, "application/json");
    });
  const auto file = dir_ / "a.txt";
  std::ofstream(file) << "a";
  // The service's status is merged with the code and message of its error body; all three commands
  // must report it in this same form.
  const auto want = Json::parse(R"({"status":401,"code":"expired","message":"Sign in again."})");
  EXPECT_EQ(
      call("api_multipart", {{"path", "/api/v1/x"}, {"file", file.native()}, {"field", "file"}})
          .value,
      want);
  EXPECT_EQ(call("api_save_file", {{"path", "/api/v1/x"}, {"dest", (dir_ / "b").native()}}).value,
            want);
  EXPECT_EQ(call("api_stream", {{"id", "s"}, {"path", "/api/v1/x"}, {"body", nullptr}}).value,
            want);
  // Three commands made three requests, one each. A 401 leads neither to a second try nor to a
  // token refresh, and the refused download leaves no file behind.
  EXPECT_EQ(service_.count("/api/v1/x"), 3u);
  EXPECT_EQ(service_.count("/api/v1/auth/refresh"), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "b"));
}

TEST_F(TransferCommands, ChecksComeBeforeAnyRequest) {
  const auto file = (dir_ / "a.txt").native();
  std::ofstream(file) << "a";
  const auto outside = "/etc/hostname";
  // The bad paths have nothing after the prefix, the wrong case, another prefix or no leading
  // slash. The refused files lie outside dir_, the one folder the fixture allows.
  const struct {
    std::string name;
    Json args;
    std::string code;
  } cases[] = {
      {"api_multipart", {{"path", "/api/v1"}, {"file", file}, {"field", "f"}}, "bad_path"},
      {"api_multipart", {{"path", "/API/v1/x"}, {"file", file}, {"field", "f"}}, "bad_path"},
      {"api_multipart", {{"path", "/api/v1/x"}, {"file", outside}, {"field", "f"}}, "not_chosen"},
      {"api_save_file", {{"path", "/x"}, {"dest", file}}, "bad_path"},
      {"api_save_file", {{"path", "/api/v1/x"}, {"dest", "/tmp/x"}}, "not_chosen"},
      {"api_stream", {{"id", "s"}, {"path", "api/v1/x"}, {"body", nullptr}}, "bad_path"},
      {"api_upload",
       {{"id", "u"}, {"matterId", "m"}, {"file", outside}, {"fields", nullptr}},
       "not_chosen"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name + " " + c.args.dump());
    const auto reply = call(c.name, c.args);
    ASSERT_FALSE(reply.ok);
    EXPECT_EQ(reply.value["code"], c.code);
  }
  for (const auto &r : service_.requests())
    EXPECT_TRUE(r.path.starts_with("/api/v1/auth/")) << r.path; // a token refresh at most
  EXPECT_TRUE(shell_.events().empty());

  ozt::testing::TestServices nobody; // signed out: refused before a connection is made
  nobody.scope.allow_directory(dir_, true);
  for (const auto *name : {"api_multipart", "api_save_file", "api_stream"}) {
    Answers answers;
    // One set of arguments covers what the three commands need between them, so the loop can pass
    // it to each unchanged.
    ASSERT_TRUE(app::dispatch_command(shell_, nobody,
                                      call_of(name,
                                              {{"id", "s"},
                                               {"path", "/api/v1/x"},
                                               {"file", file},
                                               {"field", "f"},
                                               {"dest", file},
                                               {"body", nullptr}},
                                              answers)));
    const auto reply = answers.wait(1, 30s);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->value, Json::parse(R"({"status":401,"code":"signed_out",
        "message":"Signed out."})"));
  }
  EXPECT_EQ(service_.count("/api/v1/x"), 0u);
}

TEST_F(TransferCommands, ALinkPlantedAtTheDestinationDuringTheDownloadIsNotWrittenThrough) {
  // The destination did not exist when it was checked; while the answer stalls, someone with
  // write access to the shared folder plants a link there to a file outside every chosen folder.
  const auto outside_dir = ozt::testing::make_test_dir("ozt-transfer-outside");
  // This folder needs its own prefix: the rest of its name is the process and the test, the same
  // as for dir_, and a file inside dir_ would be an allowed target.
  const auto outside = outside_dir / "secret.txt";
  std::ofstream(outside) << "kept";
  const auto dest = dir_ / "new.pdf";
  service_.cue("/api/v1/files/f1", {.status = 200, .body = "SERVICE BYTES", .stall = 60s});
  Answers answers;
  ASSERT_TRUE(app::dispatch_command(
      shell_, services_,
      call_of("api_save_file", {{"path", "/api/v1/files/f1"}, {"dest", dest.native()}}, answers)));
  // Once the request is recorded, the first check of dest is over, and the stalled answer holds
  // the command there. A link planted any earlier could be caught by that first check and prove
  // nothing about the second.
  for (int i = 0; i < 3000 && service_.count("/api/v1/files/f1") == 0; ++i)
    std::this_thread::sleep_for(10ms);
  ASSERT_EQ(service_.count("/api/v1/files/f1"), 1u);
  std::filesystem::create_symlink(outside, dest);
  service_.release_stalls();
  const auto reply = answers.wait(1, 30s);
  ASSERT_TRUE(reply.has_value());
  EXPECT_FALSE(reply->ok);
  // The refusal comes after the service has answered, so the destination is checked again before
  // the bytes are put there.
  EXPECT_EQ(reply->value["code"], "not_chosen");
  EXPECT_EQ(ozt::testing::read_all(outside), "kept");
  std::filesystem::remove_all(outside_dir);
}

TEST_F(TransferCommands, PathsWithDotSegmentsNeverLeaveTheApi) {
  // %2e in either case decodes to a dot, so "/api/v1/%2e%2e/x" means "/api/v1/../x", which
  // resolves to "/api/x". A single dot would stay inside the API, as in "/api/v1/a/./b", but is
  // refused as well.
  for (const std::string path : {"/api/v1/../x", "/api/v1/%2e%2e/x", "/api/v1/.%2E/x",
                                 "/api/v1/a/./b", "/api/v1/%2E", "/api/v1/x/.."}) {
    SCOPED_TRACE(path);
    for (const auto &[name, args] :
         {std::pair<std::string, Json>{"api_request", {{"method", "GET"}, {"path", path}}},
          {"api_save_file", {{"path", path}, {"dest", (dir_ / "d").native()}}},
          {"api_stream", {{"id", "s"}, {"path", path}, {"body", nullptr}}},
          {"api_fetch_file", {{"path", path}}}}) {
      const auto reply = call(name, args);
      ASSERT_FALSE(reply.ok) << name;
      EXPECT_EQ(reply.value["code"], "bad_path") << name;
    }
  }
  for (const auto &r : service_.requests())
    EXPECT_TRUE(r.path.starts_with("/api/v1/auth/")) << r.path;
  // Names that merely hold dots are ordinary segments.
  service_.route("GET", "/api/v1/files/..a/...",
                 [](const httplib::Request &, httplib::Response &r) {
                   r.set_content("{}", "application/json");
                 });
  EXPECT_TRUE(call("api_request", {{"method", "GET"}, {"path", "/api/v1/files/..a/..."}}).ok);
}

// Serves an event stream whose pieces are written one at a time; after the first block the
// handler waits until the program has relayed it, so a relay that waited for the end would
// never see it in time.
TEST_F(TransferCommands, StreamRelaysEachBlockAsItArrives) {
  service_.route(
      "POST", "/api/v1/matters/m/read", [&](const httplib::Request &q, httplib::Response &r) {
        EXPECT_EQ(q.get_header_value("Accept"), "text/event-stream");
        // The call gives "b" before "a"; the body arrives as compact JSON with its keys sorted.
        EXPECT_EQ(q.body, R"({"a":1,"b":[null]})");
        r.set_chunked_content_provider(
            "text/event-stream", [&](std::size_t, httplib::DataSink &sink) {
              // The piece ends between the two bytes of "é" (C3 A9), so the relay must carry half
              // a character over to the next piece.
              const std::string first = "event: parsed\ndata: {\"title\":\"caf\xC3";
              sink.write(first.data(), first.size());
              const std::string rest = "\xA9\"}\n\n";
              sink.write(rest.data(), rest.size());
              const bool relayed = shell_.wait_for_events("stream", 1, 10s);
              // Blocks end at two line feeds in a row, which CR LF CR LF does not contain: 42 and
              // 7 are data lines of one block and are joined as "42\n7". The next two line feeds
              // close an empty block, relayed with empty data. "data: cut" is never closed and is
              // dropped. If the first event came too late, the other text makes the comparison
              // fail.
              const std::string more =
                  relayed ? "data: 42\r\n\r\ndata: 7\n\n\n\ndata: cut" : "data: \"too late\"\n\n";
              sink.write(more.data(), more.size());
              // Without done() the server would call the provider again for more content.
              sink.done();
              return true;
            });
      });
  const auto reply = call("api_stream", {{"id", "read-1"},
                                         {"path", "/api/v1/matters/m/read"},
                                         {"body", {{"b", {nullptr}}, {"a", 1}}}});
  ASSERT_TRUE(reply.ok) << reply.value.dump();
  EXPECT_EQ(reply.value, nullptr);
  Json relayed = Json::array();
  for (const auto &e : shell_.events())
    relayed.push_back(e.payload);
  // Parsing and dumping the expected text removes its layout, so the two strings compare events,
  // values and order.
  EXPECT_EQ(relayed.dump(), Json::parse(R"([
    {"id":"read-1","event":"parsed","data":{"title":"café"}},
    {"id":"read-1","event":"message","data":"42\n7"},
    {"id":"read-1","event":"message","data":""},
    {"id":"read-1","event":"end","data":null}])")
                                .dump());
}

TEST_F(TransferCommands, AStreamThatOutlivesItsLimitEndsWithoutEnd) {
  service_.route("POST", "/api/v1/s", [&](const httplib::Request &, httplib::Response &r) {
    r.set_chunked_content_provider("text/event-stream",
                                   [&](std::size_t offset, httplib::DataSink &sink) {
                                     // The offset counts the bytes already written: 0 on the first
                                     // call, then 9, the length of "data: 1\n\n", so the event
                                     // goes out once.
                                     if (offset == 0) {
                                       const std::string first = "data: 1\n\n";
                                       sink.write(first.data(), first.size());
                                       return true;
                                     }
                                     std::this_thread::sleep_for(50ms); // never ends by itself
                                     // Turns false once the client has closed the connection,
                                     // which ends the handler and lets stop() return.
                                     return sink.is_writable();
                                   });
  });
  // relay_stream is called directly because the limit is one of its arguments.
  ServiceLink link(services_.auth, services_.keychain);
  // Long enough for the first event to arrive on a busy machine, which the limit must not drop.
  const auto got = relay_stream(shell_, link, "s-1", "/api/v1/s", nullptr, 1500ms);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().code, "network");
  // One event means the "end" event is missing too, which is how a listener tells a stream cut off
  // from one that finished.
  ASSERT_EQ(shell_.events().size(), 1u);
  EXPECT_EQ(shell_.events()[0].payload["data"], 1);
}

// "data:" lines that never come to the blank line ending their block: the stream stops at the
// bound instead of holding them all until the service gives up.
TEST_F(TransferCommands, AStreamBlockThatNeverEndsStopsTheStream) {
  // The repeated line ends in a single line feed and the next starts with "d", so two line feeds
  // never meet and no block closes.
  auto sent = std::make_shared<std::atomic<std::uint64_t>>(0);
  service_.route(
      "POST", "/api/v1/s",
      ozt::testing::repeated_body("text/event-stream", "data: more and more\n", 256u << 20, sent));
  const auto reply = call("api_stream", {{"id", "s-1"}, {"path", "/api/v1/s"}, {"body", nullptr}});
  ASSERT_FALSE(reply.ok);
  // The status is 0 although the service answered 200: the stream was stopped on the program's
  // side.
  EXPECT_EQ(reply.value, Json::parse(R"({"status":0,"code":"bad_response",
      "message":"The service sent an event over 16 MB; the stream was stopped."})"));
  // The extra 32 MiB allow for bytes handed to the connection but not yet read; reading on to the
  // end would bring the count to 256 MiB.
  EXPECT_LT(sent->load(), kMaxBlockBytes + (32u << 20)); // it stopped soon after the bound
  EXPECT_TRUE(shell_.events().empty());                  // no block, and no "end"
}

} // namespace
} // namespace ozt::transfer
