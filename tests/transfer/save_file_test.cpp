/*
 * Checks that a download either replaces its destination whole or leaves it as it was. The tests
 * script the server's answer through CannedLink, call save_to_file, and then look at the file's
 * bytes and the names in its folder. SetUp makes that folder and allows it in the scope that each
 * call receives, and TearDown removes it.
 */
#include "transfer/save_file.hpp"

#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_files.hpp"
#include "transfer/fake_link.hpp"

namespace ozt::transfer {
namespace {

class SaveToFile : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = ozt::testing::make_test_dir("ozt-save");
    scope_.allow_directory(dir_, true);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
  testing::CannedLink link_;
  drive::Scope scope_;
};

// The names in the test folder: a download leaves no sibling behind, whole or failed.
std::vector<std::string> names_in(const std::filesystem::path &dir) {
  // directory_iterator promises no order, which does no harm while the expected lists hold at most
  // one name. A temporary file left behind would show up as an extra one.
  std::vector<std::string> out;
  for (const auto &entry : std::filesystem::directory_iterator(dir))
    out.push_back(entry.path().filename());
  return out;
}

TEST_F(SaveToFile, WritesTheAnswerOverTheDestination) {
  const auto dest = dir_ / "export.zip";
  // The old text is longer than the 8 bytes that replace it, so writing over it without cutting it
  // off would leave a visible tail.
  std::ofstream(dest) << "an older and longer file";
  std::filesystem::permissions(dest, std::filesystem::perms(0640));
  link_.pieces = {std::string("PK\0\x03", 4), "rest"};
  const auto got = save_to_file(scope_, link_, "/api/v1/matters/m/export", dest);
  ASSERT_TRUE(got.has_value()) << got.error().message;
  EXPECT_EQ(*got, nullptr);
  EXPECT_EQ(ozt::testing::read_all(dest), std::string("PK\0\x03rest", 8));
  EXPECT_EQ(link_.requests.at(0).method, "GET");
  EXPECT_FALSE(link_.requests.at(0).body.has_value());
  EXPECT_EQ(names_in(dir_), std::vector<std::string>{"export.zip"});
  // The saved file has the mode the old one had, so a replacement made as a new file has to take
  // that mode over.
  EXPECT_EQ(std::filesystem::status(dest).permissions(), std::filesystem::perms(0640));

  link_.pieces.clear(); // an empty answer empties the file all the same
  // With no pieces CannedLink never calls on_piece, so emptying the file can't depend on a first
  // piece arriving.
  ASSERT_TRUE(save_to_file(scope_, link_, "/api/v1/matters/m/export", dest).has_value());
  EXPECT_EQ(ozt::testing::read_all(dest), "");
}

TEST_F(SaveToFile, AFailedDownloadLeavesTheDestinationAsItWas) {
  const auto dest = dir_ / "keep.pdf";
  const struct {
    std::uint16_t status;
    std::optional<server::HttpError> no_answer;
    std::optional<std::string> broken;
    std::string want, left;
  } cases[] = {
      {404, {}, {}, R"({"status":404,"code":"http","message":"The server answered 404."})", "kept"},
      {401, {}, {}, R"({"status":401,"code":"http","message":"The server answered 401."})", "kept"},
      {200,
       server::HttpError{"refused"},
       {},
       R"({"status":0,"code":"network",
          "message":"Can't reach Brivel OZT: refused"})",
       "kept"},
      {200,
       {},
       "timed out",
       R"({"status":0,"code":"network",
          "message":"Can't reach Brivel OZT: timed out"})",
       "kept"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.want);
    std::ofstream(dest) << "kept";
    link_.status = c.status;
    link_.no_answer = c.no_answer;
    link_.body_error = c.broken;
    // The same piece plays a different part in each case. For 404 and 401 it is the error's body,
    // which must not land in the file and, not being JSON, leaves only the general message. With
    // no_answer it is never delivered. In the last case it arrives before the break, so bytes
    // already received have to be given up.
    link_.pieces = {"partial"};
    const auto got = save_to_file(scope_, link_, "/api/v1/x", dest);
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().to_json(), Json::parse(c.want));
    EXPECT_EQ(ozt::testing::read_all(dest), c.left);
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"keep.pdf"});
  }

  // Where nothing stood, a broken download makes nothing.
  std::filesystem::remove(dest);
  // link_ still has the last case's settings: status 200, the piece "partial", then "timed out".
  const auto got = save_to_file(scope_, link_, "/api/v1/x", dest);
  ASSERT_FALSE(got.has_value());
  EXPECT_TRUE(names_in(dir_).empty());
}

TEST_F(SaveToFile, AMissingFolderIsAFileFailure) {
  link_.pieces = {"x"};
  // The parent folder "no" is missing and must not be created on the way. The failure carries the
  // code "file" with the system's text, not "network", although the link has a good answer ready.
  const auto got = save_to_file(scope_, link_, "/api/v1/x", dir_ / "no" / "such.pdf");
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().to_json(), Json::parse(R"j({"status":0,"code":"file",
      "message":"No such file or directory (os error 2)"})j"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "no"));
}

} // namespace
} // namespace ozt::transfer
