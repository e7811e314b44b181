/*
 * Checks the multipart/form-data body built around one file and the request that carries it. The
 * post test reads back the request that CannedLink recorded, takes the boundary from its header
 * because it differs on each call, and rebuilds the expected body with multipart_body. That
 * comparison means something only because another test holds multipart_body to literal bytes. The
 * fixture gives each test its own folder and link, and the failure tests also look at how many
 * requests the link saw.
 */
#include "transfer/multipart.hpp"

#include <fstream>

#include <gtest/gtest.h>

#include "support/test_files.hpp"
#include "transfer/fake_link.hpp"
#include "transfer/local_file.hpp"

namespace ozt::transfer {
namespace {

TEST(MultipartBoundary, IsFreshAndFortyFiveCharactersLong) {
  const auto a = multipart_boundary();
  const auto b = multipart_boundary();
  EXPECT_NE(a, b);
  for (const auto &boundary : {a, b}) {
    // The size is asserted first because the search below would also pass on a boundary that is
    // too short. The prefix takes 13 characters, which leaves 45 - 13 = 32 lowercase hex digits
    // from index 13 on.
    ASSERT_EQ(boundary.size(), 45u);
    EXPECT_TRUE(boundary.starts_with("----BrivelOZT"));
    EXPECT_EQ(boundary.find_first_not_of("0123456789abcdef", 13), std::string::npos) << boundary;
  }
}

TEST(MultipartNames, CleanFieldAndFileNames) {
  // A field name drops the characters it can't carry, so "my file" becomes "myfile" and a name
  // made only of such characters comes out empty. A file name puts an underscore in their place,
  // so "a\rb\nc" becomes "a_b_c", and it falls back to "file" when the path has no last name.
  EXPECT_EQ(multipart_field_name("my file"), "myfile");
  EXPECT_EQ(multipart_field_name("a-b_c\"9\r\n\xC3\xA9"), "a-b_c9");
  EXPECT_EQ(multipart_field_name("\" ;="), "");
  EXPECT_EQ(multipart_file_name("/c/say \"hi\".pdf"), "say _hi_.pdf");
  EXPECT_EQ(multipart_file_name("/c/a\rb\nc"), "a_b_c");
  EXPECT_EQ(multipart_file_name("/"), "file");
}

TEST(MultipartNames, ControlCharactersNeverReachTheHeader) {
  // Underscores count characters, not bytes: the two bytes \xC2\x85 give one, as do the three
  // bytes of the override. The row made up of direction marks holds seven of them and gives seven
  // underscores.
  const struct {
    std::string name, want;
  } cases[] = {
      {"esc\x1B[31mred.pdf", "esc_[31mred.pdf"},
      {"bell\x07\x01\x1F.txt", "bell___.txt"},
      {"tab\tdel\x7F.txt", "tab_del_.txt"},
      {"c1\xC2\x85\xC2\x9F.txt", "c1__.txt"},
      // RIGHT-TO-LEFT OVERRIDE would show "invoice_fdp.exe" as "invoice_exe.pdf".
      {"invoice_\xE2\x80\xAE"
       "fdp.exe",
       "invoice__fdp.exe"},
      {"\xE2\x80\xAA\xE2\x80\xAD\xE2\x81\xA6\xE2\x81\xA9\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C.pdf",
       "_______.pdf"},
      // What is not a control stays: accents, other scripts, the zero-width joiner, emoji.
      {"R\xC3\xA9sum\xC3\xA9 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xE2\x80\x8D\xF0\x9F\x93\x84.pdf",
       "R\xC3\xA9sum\xC3\xA9 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xE2\x80\x8D\xF0\x9F\x93\x84.pdf"},
      // Invalid bytes become U+FFFD first, which is no control.
      {"bad\xFF.pdf", "bad\xEF\xBF\xBD.pdf"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(multipart_file_name("/case/" + c.name), c.want);
  }
}

TEST(MultipartBody, LaysOutThePartByteForByte) {
  // The explicit length of 8 keeps the zero byte and the x after it; without it the string would
  // end before the zero. The line break inside the content must come through unchanged too.
  const std::string bytes("%PDF\r\n\0x", 8);
  const auto body = multipart_body("----BrivelOZT0123", "file", "a.pdf", "application/pdf", bytes);
  // A delimiter line is two dashes followed by the boundary, so the boundary's own four dashes
  // show as six. The closing line adds two more at its end.
  const std::string want = std::string("------BrivelOZT0123\r\n"
                                       "Content-Disposition: form-data; name=\"file\"; "
                                       "filename=\"a.pdf\"\r\n"
                                       "Content-Type: application/pdf\r\n\r\n") +
                           bytes + "\r\n------BrivelOZT0123--\r\n";
  EXPECT_EQ(body, want);
}

class MultipartPost : public ::testing::Test {
protected:
  void SetUp() override { dir_ = ozt::testing::make_test_dir("ozt-multipart"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Empty bytes still create the file, which the size test needs because resize_file works only on
  // a file that exists.
  std::filesystem::path file(const std::string &name, const std::string &bytes) {
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::filesystem::path dir_;
  testing::CannedLink link_;
};

TEST_F(MultipartPost, PostsTheFileAsOnePart) {
  // The content holds \r\n--, the way a delimiter line starts, and must still go out as it is. The
  // quotes in the name must not, since they would end the filename value early.
  const auto path = file("com\"plaint\".heic", "\x01\x02\r\n--");
  link_.pieces = {R"({"title":null,"kind":"complaint"})"};
  const auto got = multipart_post(link_, "/api/v1/firms/f/caption", path, "my file");
  ASSERT_TRUE(got.has_value()) << got.error().message;
  // The server sent title before kind; the result has its keys in ascending order.
  EXPECT_EQ(got->dump(), R"({"kind":"complaint","title":null})");

  const auto &post = link_.requests.at(0);
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.path, "/api/v1/firms/f/caption");
  EXPECT_EQ(post.timeout, std::chrono::seconds(180));
  ASSERT_EQ(post.headers.size(), 1u);
  EXPECT_EQ(post.headers[0].first, "content-type");
  // "multipart/form-data; boundary=" is 30 characters long, so the rest is the boundary. The next
  // check joins the two again and fails if the first 30 characters were anything else.
  const auto boundary = post.headers[0].second.substr(30);
  EXPECT_EQ(post.headers[0].second, "multipart/form-data; boundary=" + boundary);
  EXPECT_EQ(boundary.size(), 45u);
  EXPECT_EQ(*post.body,
            multipart_body(boundary, "myfile", "com_plaint_.heic", "image/heic", "\x01\x02\r\n--"));
}

TEST_F(MultipartPost, RefusesWhatItCannotSend) {
  // The limit is 100 × 1,048,576 = 104,857,600 bytes, and "big" is one byte over it. resize_file
  // sets the length without the test having to write that much content.
  std::filesystem::resize_file(file("big", ""), 104'857'601);
  std::filesystem::resize_file(file("limit", ""), 104'857'600);
  const struct {
    std::filesystem::path path;
    std::string want;
  } cases[] = {
      {dir_ / "big",
       R"({"status":0,"code":"too_large","message":"Files over 100 MB can't be read."})"},
      {dir_, R"({"status":0,"code":"file","message":"That isn't a file."})"},
      {dir_ / "none",
       R"j({"status":0,"code":"file","message":"No such file or directory (os error 2)"})j"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    const auto got = multipart_post(link_, "/api/v1/x", c.path, "file");
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().to_json(), Json::parse(c.want));
  }
  // CannedLink records a request before it does anything else, so an empty list shows that each
  // refusal came before the link was used.
  EXPECT_TRUE(link_.requests.empty());
  // Exactly 100 MiB passes (checked without reading the file twice over).
  EXPECT_EQ(sendable_size(dir_ / "limit", "-").value(), 104'857'600u);
}

TEST_F(MultipartPost, AnswersThatAreNotJsonOrNot2xxFail) {
  const auto path = file("a.pdf", "x");
  const struct {
    std::uint16_t status;
    std::string body, code;
  } cases[] = {
      {204, "", "bad_response"},
      {200, "<html>", "bad_response"},
      {401, R"({"error":{"code":"unauthorized","message":"No."}})", "unauthorized"},
      {500, "", "http"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.status);
    // Status and pieces are set anew for each case, but requests keeps growing, which is what the
    // count after the loop relies on.
    link_.status = c.status;
    link_.pieces = {c.body};
    const auto got = multipart_post(link_, "/api/v1/x", path, "file");
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().code, c.code);
    // An answer that can't be read as JSON reports status 0 even though the server did answer,
    // with 204 or 200 here. The other failures keep the server's status, and an empty 500 gets the
    // general code "http".
    EXPECT_EQ(got.error().status, c.code == "bad_response" ? 0 : c.status);
  }
  EXPECT_EQ(link_.requests.size(), 4u); // a 401 is not sent again
}

} // namespace
} // namespace ozt::transfer
