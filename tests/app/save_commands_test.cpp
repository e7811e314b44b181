/*
 * Exercises the commands that save text or bytes to a path, by sending them through the dispatcher
 * with a fake shell and files in a temporary folder. The fixture admits one folder with its
 * contents and leaves its sibling out, so a test picks the expected verdict by where it points
 * dest. The reply is taken once the dispatcher has returned, and the disk is then inspected for
 * what was or was not written. Refusals come in two shapes: an object with status, code and
 * message, or a plain string for a bad argument.
 */
#include "app/save_commands.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "app/dispatch.hpp"
#include "support/fake_shell.hpp"
#include "support/test_services.hpp"
#include "support/time_limit.hpp"

namespace ozt::app {
namespace {

namespace fs = std::filesystem;
using testing::Answers;
using testing::call_of;
using testing::FakeShell;

// Binary mode brings CRLF, NUL and 0xFF bytes back as stored, which the exact comparisons rely on.
std::string read_all(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder the user chose in a dialog, admitted with everything below it.
class SaveTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ozt-save-" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same process id may have left; the id in the name
    // keeps test processes running side by side apart.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "chosen");
    fs::create_directories(dir_ / "elsewhere");
    services_.scope.allow_directory(dir_ / "chosen", true);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs a save command through the dispatcher, as the page does.
  base::Reply save(const std::string &name, Json args) {
    Answers answers;
    EXPECT_TRUE(dispatch_command(shell_, services_, call_of(name, std::move(args), answers)));
    EXPECT_EQ(answers.size(), 1u) << "save commands answer before the dispatcher returns";
    // Without an answer the caller gets a failed reply, so its own check on ok fails instead of an
    // empty optional being read.
    return answers.wait().value_or(base::Reply{false, "no answer"});
  }
  std::string chosen(const std::string &name) const { return (dir_ / "chosen" / name).string(); }

  FakeShell shell_;
  testing::TestServices services_;
  fs::path dir_;
};

TEST_F(SaveTest, WritesTextAndBytesExactlyOverWhatWasThere) {
  const auto text_path = chosen("report.csv");
  // The old content is longer than the new one, so a write that did not truncate would leave a
  // tail for the comparison to catch.
  std::ofstream(text_path) << "an older and much longer content that must go away entirely";
  ::chmod(text_path.c_str(), 0640);
  const std::string text = "Name,Note\r\nJosé,\"Müller\" — ok\n";
  EXPECT_TRUE(save("save_text_file", {{"dest", text_path}, {"text", text}}).ok);
  EXPECT_EQ(read_all(text_path), text);
  struct stat st {};
  ASSERT_EQ(::stat(text_path.c_str(), &st), 0);
  // The mask drops the file type, which st_mode carries beside the permission bits.
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "saving over a file keeps its permission bits";

  const auto bytes_path = chosen("brief.docx");
  EXPECT_TRUE(save("save_bytes_file", {{"dest", bytes_path}, {"bytes", {80, 75, 0, 255}}}).ok);
  // The explicit length of 4 keeps the NUL and what follows; without it the string would end after
  // PK. 80 and 75 are P and K, and 255 is the last byte.
  EXPECT_EQ(read_all(bytes_path), std::string("PK\0\xff", 4));

  // Empty content truncates an existing file and creates an empty one otherwise.
  EXPECT_TRUE(save("save_text_file", {{"dest", text_path}, {"text", ""}}).ok);
  EXPECT_EQ(fs::file_size(text_path), 0u);
  EXPECT_TRUE(
      save("save_bytes_file", {{"dest", chosen("empty.bin")}, {"bytes", Json::array()}}).ok);
  EXPECT_EQ(fs::file_size(chosen("empty.bin")), 0u);
}

TEST_F(SaveTest, RefusesWithTheErrorOfEachFailure) {
  // The first two rows are stopped by the scope check. The last two are inside the admitted folder
  // and fail at the file system, so their message carries the system's own error text.
  const struct {
    const char *what;
    std::string dest;
    std::string code;
    std::string message;
  } cases[] = {
      {"relative path", "chosen/report.csv", "not_chosen",
       "Choose that file or folder again: only what you pick or drop can be used."},
      {"never chosen", (dir_ / "elsewhere" / "x.csv").string(), "not_chosen",
       "Choose that file or folder again: only what you pick or drop can be used."},
      {"missing parent", chosen("no/such/folder/x.csv"), "file",
       "No such file or directory (os error 2)"},
      {"a directory", (dir_ / "chosen").string(), "file", "Is a directory (os error 21)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    for (const char *name : {"save_text_file", "save_bytes_file"}) {
      SCOPED_TRACE(name);
      Json args = {{"dest", c.dest}};
      if (std::string(name) == "save_text_file")
        args["text"] = "x";
      else
        args["bytes"] = {1};
      const auto reply = save(name, args);
      ASSERT_FALSE(reply.ok);
      // The extra parentheses keep the commas of the braced value from splitting the macro's
      // arguments.
      EXPECT_EQ(reply.value, (Json{{"status", 0}, {"code", c.code}, {"message", c.message}}));
    }
  }
  EXPECT_FALSE(fs::exists(dir_ / "chosen" / "no")) << "no directory is created";
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere" / "x.csv"));
}

TEST_F(SaveTest, RefusesAByteOutsideItsRangeBeforeWritingAnything) {
  const auto path = chosen("b.bin");
  // 256 is one past the largest byte and follows a valid 1, so a command that wrote while
  // converting would already have created the file when it met the bad value.
  const auto reply = save("save_bytes_file", {{"dest", path}, {"bytes", {1, 256}}});
  ASSERT_FALSE(reply.ok);
  EXPECT_TRUE(reply.value.is_string()) << "an argument failure is a plain text";
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(SaveTest, WritesOnlyTheFileItCheckedWhileALinkFlipsAtTheDestination) {
  // Another user of a shared folder swaps the chosen name between a file and a link out of it.
  const auto outside = dir_ / "elsewhere" / "secret.txt";
  std::ofstream(outside) << "outside";
  const auto dest = chosen("flip.txt");
  std::atomic<bool> stop{false};
  // Each state is prepared under flip.link and then renamed over dest. The rename replaces the
  // name in one step, so a save meets either the file or the link and never a half-made entry.
  std::thread flipper([&] {
    const auto link = chosen("flip.link");
    for (bool as_link = false; !stop; as_link = !as_link) {
      std::error_code ec;
      fs::remove(link, ec); // never write through a link left from the turn before
      if (as_link) {
        fs::create_symlink(outside, link, ec);
      } else {
        std::ofstream(link) << "inside";
      }
      ::rename(link.c_str(), dest.c_str());
      // Each state stands a moment: a file replaced while in use reads as deleted and is refused.
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  int written = 0;
  // Odd turns save text and even turns save bytes, so both commands meet the swapping. Byte 120 is
  // the letter x, the same content either way.
  for (int i = 0; i < 2000; ++i) {
    const auto reply =
        save(i % 2 ? "save_text_file" : "save_bytes_file",
             i % 2 ? Json{{"dest", dest}, {"text", "x"}} : Json{{"dest", dest}, {"bytes", {120}}});
    written += reply.ok;
    if (!reply.ok) { // braced: the gtest macros hide an else
      // This must stay an EXPECT: an ASSERT would return from the test while the thread is still
      // joinable, and destroying it then terminates the process.
      EXPECT_EQ(reply.value["code"], "not_chosen") << reply.value.dump();
    }
  }
  stop = true;
  // The join comes before the final checks and before TearDown, which removes the folder the
  // thread works in.
  flipper.join();
  EXPECT_EQ(read_all(outside), "outside");
  EXPECT_GT(written, 0) << "the file inside was written whenever it stood there";
}

TEST_F(SaveTest, RefusesAFifoAndOtherSpecialFilesWithoutWaitingForThem) {
  const auto fifo = chosen("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/null", chosen("null"));
  services_.scope.allow_file("/dev/null"); // as if picked: the link alone would not pass the scope
  for (const auto &dest : {fifo, chosen("null")}) {
    SCOPED_TRACE(dest);
    // A blocked open would hold the main thread, and so every window, until a reader came.
    const auto reply = testing::within_limit(
        [&] {
          return save("save_text_file", {{"dest", dest}, {"text", "x"}});
        },
        fifo);
    ASSERT_TRUE(reply.has_value()) << "the save waited for a reader";
    ASSERT_FALSE(reply->ok);
    // Both destinations pass the scope check, so the code is file and not not_chosen: the refusal
    // comes from the kind of file found there.
    EXPECT_EQ(reply->value,
              (Json{{"status", 0}, {"code", "file"}, {"message", "That isn't a file."}}));
  }
}

TEST_F(SaveTest, ANameTooLongForTheSystemIsAFileFailure) {
  // 300 characters exceed the 255 bytes that common Linux file systems allow for one name, which
  // gives ENAMETOOLONG, error 36.
  const auto reply =
      save("save_text_file", {{"dest", chosen(std::string(300, 'n'))}, {"text", "x"}});
  ASSERT_FALSE(reply.ok);
  EXPECT_EQ(
      reply.value,
      (Json{{"status", 0}, {"code", "file"}, {"message", "File name too long (os error 36)"}}));
}

} // namespace
} // namespace ozt::app
