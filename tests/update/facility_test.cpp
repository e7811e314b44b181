/*
 * Exercises the whole update cycle (ask for a manifest, compare versions, download, verify the
 * signature, replace the program file) against an HTTP server on the loopback address and a shell
 * script that stands for the installed program. A test usually publishes a manifest with offer(),
 * puts a package at /pkg, and then drives the cycle through the self-test, an Updater or an
 * UpdateService. It judges the result twice: by the answer or outcome line, and by the bytes left
 * at the target path. The manifest and the package are separate routes, so a test that expects a
 * download must set up both before it starts the cycle.
 */
#include "app/update_self_test.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <malloc.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of heap bytes in use (its header is not installed with g++).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "app/setup.hpp"
#include "fixture.hpp"
#include "support/fake_shell.hpp"
#include "support/test_services.hpp"
#include "update/service.hpp"

namespace ozt::update {
namespace {

namespace fs = std::filesystem;
using testing::FakeShell;
using testing::LocalServer;
using testing::MinisignKeyPair;
using testing::read_all;

// Compared byte for byte after a refused update, so a partly written target shows up as well as a
// replaced one.
constexpr const char *kOldProgram = "#!/bin/sh\necho 0.1.34\n";

// An installed "program", a signing key and an update endpoint on 127.0.0.1.
class UpdateTest : public ::testing::Test {
protected:
  // One key pair serves the whole suite, because making it runs an external command. The
  // constructor only records a failure, which SetUp() then turns into a failed test.
  static void SetUpTestSuite() { keys_ = new MinisignKeyPair("update"); }
  static void TearDownTestSuite() { delete keys_; }

  void SetUp() override {
    ASSERT_TRUE(keys_->ok()) << "the minisign tool is needed (scripts/setup)";
    // The process id keeps test processes that run at the same time apart. Tests within one
    // process share the path, so leftovers are removed first.
    dir_ = fs::temp_directory_path() / ("ozt-update-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    std::ofstream(target(), std::ios::binary) << kOldProgram;
    // 0751 is an uncommon mode, so the install test can tell kept permission bits from the
    // defaults of a newly created file.
    fs::permissions(target(), fs::perms(0751));
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path target() const { return dir_ / "bin" / "brivel-ozt"; }
  fs::path outcome() const { return dir_ / "outcome.txt"; }

  // Answers a fresh copy, so a test can spoil one field and leave the rest valid. The platform
  // must equal the key that offer() writes under "platforms".
  UpdateSettings settings() const {
    UpdateSettings s;
    s.endpoint = server_.url("/desktop/latest.json");
    s.pubkey = keys_->pubkey();
    s.current_version = "0.1.34";
    s.user_agent = "BrivelOZT-Desktop/0.1.34 (linux)";
    s.target = target();
    s.platform = "linux-x86_64";
    return s;
  }

  // Serves a manifest offering `version` at /pkg with `signature` (base64 of a .minisig).
  void offer(const std::string &version, const std::string &signature) {
    // Only the manifest is published here. Until a test registers /pkg, the server answers 404 for
    // it.
    const Json manifest = {
        {"version", version},
        {"notes", "Faster case lists."},
        {"date", "2025-02-01T09:00:00Z"},
        {"platforms",
         {{"linux-x86_64", {{"url", server_.url("/pkg")}, {"signature", signature}}}}}};
    server_.serve("/desktop/latest.json", manifest.dump(), 200, "application/json");
  }

  // Runs the self-test as setup would start it and answers the outcome file's text.
  std::string self_test(UpdateSettings s) {
    // The exit request waits in the fake shell's main queue, so the queue has to run before
    // exit_status is read. The status is 0 for failed updates too; only the text of the outcome
    // file tells success from failure.
    FakeShell shell;
    app::update_self_test(shell, outcome().string(), std::move(s));
    shell.run_main_queue();
    EXPECT_EQ(shell.exit_status, 0);
    // The placeholder turns a missing file into a readable mismatch in the caller's comparison.
    return fs::exists(outcome()) ? read_all(outcome()) : "<no file>";
  }

  void expect_program_unchanged() {
    EXPECT_EQ(read_all(target()), kOldProgram);
    EXPECT_FALSE(fs::exists(dir_ / "bin" / "brivel-ozt.partial"));
  }

  // Static, so shared by the suite, whereas GoogleTest builds a new fixture object for each test:
  // server_ and its routes start empty every time.
  static MinisignKeyPair *keys_;
  fs::path dir_;
  mutable LocalServer server_;
};
MinisignKeyPair *UpdateTest::keys_ = nullptr;

TEST_F(UpdateTest, ReportsNoUpdateWhenTheManifestIsNotNewer) {
  // Four ways of not being newer than 0.1.34: equal; lower by number although "9" sorts after "34"
  // as text; a pre-release, which ranks below its release; and build metadata, which semantic
  // versioning ignores when ordering.
  for (const char *version : {"0.1.34", "0.1.9", "0.1.34-rc.1", "0.1.34+rebuild"}) {
    SCOPED_TRACE(version);
    // The signature matches no served package and /pkg is not registered, so an attempted download
    // would end in an "install:" error instead of "no update".
    offer(version, keys_->sign("unused"));
    EXPECT_EQ(self_test(settings()), "Ok(\"no update\")\n");
    expect_program_unchanged();
  }
}

TEST_F(UpdateTest, InstallsANewerSignedPackageInPlaceOfTheProgram) {
  const std::string package = "#!/bin/sh\necho 0.2.0\n" + std::string(300000, '#');
  // sign_as() puts "version:0.2.0" in the trusted comment, which has to agree with the version the
  // manifest announces.
  offer("0.2.0", keys_->sign_as(package, "0.2.0"));
  server_.serve("/pkg", package);

  auto updater = Updater::create(settings());
  ASSERT_TRUE(updater.has_value()) << updater.error().message;
  const auto offered = updater->check();
  ASSERT_TRUE(offered.has_value()) << offered.error().message;
  // Two layers: the outer one fails on an error, the inner one is empty when there is no update.
  // Hence the double dereference below.
  ASSERT_TRUE(offered->has_value());
  EXPECT_EQ((*offered)->version, "0.2.0");
  EXPECT_EQ((*offered)->notes, "Faster case lists.");
  EXPECT_EQ((*offered)->date, "2025-02-01T09:00:00Z");

  std::uint64_t last = 0;
  std::optional<std::uint64_t> total;
  const auto installed = updater->download_and_install(
      **offered, [&](std::uint64_t downloaded, std::optional<std::uint64_t> length) {
        // Progress is a running total, not the size of the latest piece, so it may never fall and
        // must finish at the package's size.
        EXPECT_GE(downloaded, last);
        last = downloaded;
        total = length;
      });
  ASSERT_TRUE(installed.has_value()) << installed.error().diagnostic();
  EXPECT_EQ(last, package.size());
  EXPECT_EQ(total, package.size());
  EXPECT_EQ(read_all(target()), package);
  struct stat st {};
  ASSERT_EQ(::stat(target().c_str(), &st), 0);
  // The mask drops the file type bits but keeps setuid, setgid and sticky, so any of those
  // appearing would fail as well.
  EXPECT_EQ(st.st_mode & 07777, 0751u) << "the program keeps its permission bits";
  EXPECT_FALSE(fs::exists(dir_ / "bin" / "brivel-ozt.partial"));
}

TEST_F(UpdateTest, SelfTestWritesTheInstalledVersion) {
  const std::string package = "#!/bin/sh\necho 1.0.0-beta.2\n";
  offer("1.0.0-beta.2", keys_->sign_as(package, "1.0.0-beta.2"));
  server_.serve("/pkg", package);
  // The old text is longer than the new line, so appending to it or overwriting it without
  // truncation would leave a visible remainder.
  std::ofstream(outcome()) << "an older outcome that must go\nand its second line\n";
  EXPECT_EQ(self_test(settings()), "Ok(\"installed 1.0.0-beta.2\")\n");
  EXPECT_EQ(read_all(target()), package);
}

TEST_F(UpdateTest, LeavesTheProgramUnchangedWhenThePackageIsNotTheSignedOne) {
  const std::string package = "#!/bin/sh\necho 0.2.0\n" + std::string(100000, '#');
  struct Case {
    const char *what;
    std::string signature;
    LocalServer::Handler serve_package;
    // Only a prefix, because the network error goes on with the URL and transport details. In
    // these literals \\\" stands for a backslash and a quote in the file: the inner message is
    // quoted inside an already quoted one.
    std::string want_prefix;
  };
  // The first signature covers one extra byte and carries the default trusted comment, which names
  // no version. Expecting the mismatch message therefore also fixes that the bytes are judged
  // before the comment.
  const Case cases[] = {
      {"signed bytes differ", keys_->sign(package + "!"),
       [&](const httplib::Request &, httplib::Response &res) {
         res.set_content(package, "application/octet-stream");
       },
       "Err(\"install: Signature(\\\"the signature does not match the package\\\")\")\n"},
      {"cut short mid-body", keys_->sign_as(package, "0.2.0"),
       [&](const httplib::Request &, httplib::Response &res) {
         // The response announces the full 100021 bytes but the first call sends 50010. The next
         // call has a non-zero offset and gives up, so the client sees a body shorter than
         // promised.
         res.set_content_provider(package.size(), "application/octet-stream",
                                  [&](std::size_t offset, std::size_t, httplib::DataSink &sink) {
                                    if (offset > 0)
                                      return false; // the connection drops
                                    sink.write(package.data(), package.size() / 2);
                                    return true;
                                  });
       },
       "Err(\"install: Network(\\\"error sending request for url ("},
      {"answered 404", keys_->sign(package),
       [](const httplib::Request &, httplib::Response &res) { res.status = 404; },
       "Err(\"install: Status(\\\"Download request failed with status: 404\\\")\")\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    offer("0.2.0", c.signature);
    server_.on("/pkg", c.serve_package);
    const auto line = self_test(settings());
    EXPECT_TRUE(line.starts_with(c.want_prefix)) << line;
    // The prefix check alone would miss a line feed later in the message.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    expect_program_unchanged();
  }
}

// The manifest is not signed; the package's trusted comment is. Only a package signed as the
// version announced, and newer than the running one, installs.
TEST_F(UpdateTest, InstallsOnlyAPackageSignedAsTheAnnouncedNewerVersion) {
  const std::string package = "#!/bin/sh\necho 0.2.0\n";
  server_.serve("/pkg", package);
  // The first two packages are signed for exactly the version announced and are still not
  // installed, since newness is decided first. Two version entries count as none rather than one
  // being picked, and the last case shows that the version is found behind another tab-separated
  // entry.
  const struct {
    const char *what;
    std::string announced, comment, want; // want: the outcome line, or the start of its failure
  } cases[] = {
      {"older", "0.1.9", "version:0.1.9", "Ok(\"no update\")\n"},
      {"same", "0.1.34", "version:0.1.34", "Ok(\"no update\")\n"},
      {"newer, signed older", "99.0.0", "version:0.1.0",
       "Err(\"install: Signature(\\\"the package is signed as version 0.1.0, not the announced "
       "99.0.0\\\")\")\n"},
      {"newer, signed as the running one", "0.2.0", "version:0.1.34",
       "Err(\"install: Signature(\\\"the package is signed as version 0.1.34, not the announced "
       "0.2.0\\\")\")\n"},
      {"no version signed", "0.2.0", "Brivel OZT test",
       "Err(\"install: Signature(\\\"the signature's trusted comment names no version\\\")\")\n"},
      {"two versions signed", "0.2.0", "version:0.2.0 version:0.1.0",
       "Err(\"install: Signature(\\\"the signature's trusted comment names no version\\\")\")\n"},
      {"matching", "0.2.0", "timestamp:1734400000\tversion:0.2.0", "Ok(\"installed 0.2.0\")\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Uses sign_file() because sign_as() would fix the trusted comment to a single version entry.
    offer(c.announced, testing::base64(keys_->sign_file(package, false, c.comment)));
    EXPECT_EQ(self_test(settings()), c.want);
    if (c.want.starts_with("Ok(\"installed")) {
      EXPECT_EQ(read_all(target()), package);
    } else {
      expect_program_unchanged();
    }
  }
}

// The package goes to its sibling as it arrives: the heap stays a few MiB over what it was,
// whatever the package's size, and a package past the cap ends while it arrives.
TEST_F(UpdateTest, APackageStreamsToItsSiblingInBoundedMemory) {
  constexpr std::size_t kMiB = 1u << 20, kBlocks = 96;
  // One MiB stands for the whole package: the source file repeats it 96 times and the server sends
  // it again for each offset. Signed and served bytes thus agree without 96 MiB on the heap, which
  // matters because the server runs in this process and is measured too.
  std::string block(kMiB, '\0');
  for (std::size_t i = 0; i < block.size(); ++i)
    block[i] = static_cast<char>((i * 2654435761u) >> 13);
  const auto source = dir_ / "package.bin";
  {
    std::ofstream out(source, std::ios::binary);
    for (std::size_t i = 0; i < kBlocks; ++i)
      out << block;
  }
  // Written on a server thread and read by the test, hence atomic. The handler holds its own share
  // because it stays registered in server_ after the test body returns.
  auto sent = std::make_shared<std::atomic<std::uint64_t>>(0);
  const auto serve = [&](bool with_length) {
    // with_length is copied because the handler runs after serve() has returned and its parameter
    // is gone.
    server_.on("/pkg", [&, sent, with_length](const httplib::Request &, httplib::Response &res) {
      const auto provide = [&, sent](std::size_t offset, httplib::DataSink &sink) {
        // The chunked response has no length to stop at, so done() is what ends its body.
        if (offset >= kBlocks * kMiB) {
          sink.done();
          return true;
        }
        *sent = offset + kMiB;
        return sink.write(block.data(), kMiB);
      };
      if (with_length)
        res.set_content_provider(kBlocks * kMiB, "application/octet-stream",
                                 [provide](std::size_t offset, std::size_t, httplib::DataSink &s) {
                                   return provide(offset, s);
                                 });
      else
        res.set_chunked_content_provider("application/octet-stream", provide);
    });
  };
  // The heap bytes in use: what the program holds, whatever the sanitizer's quarantine or the
  // allocator keeps resident after it is freed.
  const auto heap_in_use = [] {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<std::uint64_t>(__sanitizer_get_current_allocated_bytes());
#else
    const auto info = ::mallinfo2();
    // glibc counts large blocks obtained through mmap in hblkhd, not in uordblks; without it a big
    // download buffer could go unnoticed.
    return static_cast<std::uint64_t>(info.uordblks + info.hblkhd);
#endif
  };
  offer("0.2.0", keys_->sign_path_as(source, "0.2.0"));
  auto updater = Updater::create(settings());
  ASSERT_TRUE(updater.has_value());
  const auto offered = updater->check();
  ASSERT_TRUE(offered.has_value() && offered->has_value());

  for (const bool with_length : {false, true}) {
    SCOPED_TRACE(with_length ? "with a length" : "without a length");
    serve(with_length);
    const auto before = heap_in_use();
    std::uint64_t peak = before;
    std::uint64_t sampled_mib = 0;
    const auto installed = updater->download_and_install(
        **offered, [&](std::uint64_t downloaded, std::optional<std::uint64_t>) {
          // Samples the heap once for each new whole MiB rather than on every progress call.
          if (downloaded / kMiB == sampled_mib)
            return;
          sampled_mib = downloaded / kMiB;
          peak = std::max(peak, heap_in_use());
        });
    // Guards the memory check: with no progress calls, peak would equal before and the limit would
    // pass without measuring anything.
    EXPECT_EQ(sampled_mib, kBlocks);
    ASSERT_TRUE(installed.has_value()) << installed.error().diagnostic();
    // Holding the package in memory would add about 96 MiB, four times this limit. peak starts at
    // before and only grows, so the unsigned subtraction cannot wrap.
    EXPECT_LT(peak - before, 24 * kMiB);
    EXPECT_EQ(fs::file_size(target()), kBlocks * kMiB);
    EXPECT_FALSE(fs::exists(dir_ / "bin" / "brivel-ozt.partial"));
  }

  // Past the cap: the download ends while it arrives, and nothing is installed.
  std::ofstream(target(), std::ios::binary) << kOldProgram;
  auto capped = settings();
  capped.max_package_bytes = 8 * kMiB;
  auto small = Updater::create(capped);
  ASSERT_TRUE(small.has_value());
  // Without a length the size is unknown in advance, so the cap can only act on the bytes counted
  // as they arrive.
  serve(false);
  *sent = 0;
  const auto refused = small->download_and_install(**offered);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind, UpdateError::Kind::TooLarge);
  // The server may run past the 8 MiB cap by what the connection buffers, so the limit is loose,
  // yet far below the 96 MiB of a full transfer.
  EXPECT_LT(sent->load(), 40 * kMiB) << "the server was stopped soon after the cap";
  expect_program_unchanged();
}

TEST_F(UpdateTest, WritesEachFailureOfTheCycleOnOneLine) {
  auto unreachable = settings();
  {
    LocalServer closed; // a port that nobody listens on once it is gone
    unreachable.endpoint = closed.url("/desktop/latest.json");
  }
  auto bad_key = settings();
  bad_key.pubkey = "not a key";
  auto no_manifest = settings();
  no_manifest.endpoint = server_.url("/nothing-here");

  // The word before the first colon names the stage that failed: "updater" for creation, "check"
  // for the manifest, "install" for the package.
  EXPECT_TRUE(self_test(unreachable)
                  .starts_with("Err(\"check: error sending request for url (" +
                               unreachable.endpoint + "): "));
  // No manifest is served yet, so reaching the endpoint would give a 404 under "check:". The key
  // is rejected before that.
  EXPECT_TRUE(self_test(bad_key).starts_with("Err(\"updater: the public key is not base64"));
  EXPECT_EQ(self_test(no_manifest),
            "Err(\"check: the update endpoint answered with status 404\")\n");

  // A quote and a line feed in a message stay escaped on the one line.
  offer("1.0\"\n", keys_->sign("x"));
  EXPECT_EQ(self_test(settings()), "Err(\"check: the update manifest's version `1.0\\\"\\n` is "
                                   "not a semantic version\")\n");
  expect_program_unchanged();
}

TEST_F(UpdateTest, ServiceAnswersThePagesCheckAndInstallsWhatItFound) {
  update::UpdateService service([this] { return settings(); });
  offer("0.1.34", keys_->sign("x"));
  EXPECT_EQ(service.check(), Json(nullptr));
  auto nothing = service.download_and_install({});
  // download_and_install() takes no update as an argument; it relies on what an earlier check()
  // found, and here that was nothing.
  ASSERT_FALSE(nothing.has_value());
  EXPECT_EQ(nothing.error(), "There is no update to install.");

  const std::string package = "#!/bin/sh\necho 0.3.0\n";
  offer("0.3.0", keys_->sign_as(package, "0.3.0"));
  server_.serve("/pkg", package);
  EXPECT_EQ(service.check(), (Json{{"version", "0.3.0"},
                                   {"date", "2025-02-01T09:00:00Z"},
                                   {"notes", "Faster case lists."}}));
  std::uint64_t seen = 0;
  ASSERT_TRUE(service.download_and_install([&](std::uint64_t n, auto) { seen = n; }).has_value());
  EXPECT_EQ(seen, package.size());
  EXPECT_EQ(read_all(target()), package);

  server_.serve("/desktop/latest.json", "{}", 503);
  const auto failed = service.check();
  ASSERT_FALSE(failed.has_value());
  // The service passes on the bare message; the "check:" prefix seen in outcome files is not part
  // of it.
  EXPECT_EQ(failed.error(), "the update endpoint answered with status 503");
}

TEST_F(UpdateTest, StillExitsWhenTheOutcomeCannotBeWritten) {
  offer("0.1.0", keys_->sign("x"));
  // self_test() is not used because it reads the outcome back from the usual path. The first path
  // lies in a folder that does not exist, and the final expectation shows that the folder is not
  // created either.
  for (const std::string &path : {(dir_ / "missing" / "outcome.txt").string(), std::string()}) {
    SCOPED_TRACE(path);
    FakeShell shell;
    app::update_self_test(shell, path, settings());
    shell.run_main_queue();
    EXPECT_EQ(shell.exit_status, 0);
  }
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

TEST_F(UpdateTest, SetupStartsTheSelfTestWhenTheVariableIsPresentEvenEmpty) {
  offer("0.1.0", keys_->sign("x"));
  FakeShell shell;
  testing::TestServices services;
  ::setenv("ZR_UPDATE_SELFTEST", "", 1);
  // The variable is removed right after this call and before the first assertion, so a failing
  // assertion cannot leave it set for later tests.
  const auto setup = app::setup_app(shell, services, settings());
  ::unsetenv("ZR_UPDATE_SELFTEST");
  ASSERT_TRUE(setup.has_value());
  EXPECT_FALSE(shell.menu.empty()) << "setup goes on without waiting for the self-test";
  // The self-test asks the main thread to exit once it is done.
  EXPECT_TRUE(shell.run_main_until([&] { return shell.exit_status.has_value(); }));
  EXPECT_EQ(shell.exit_status, 0);
}

} // namespace
} // namespace ozt::update
