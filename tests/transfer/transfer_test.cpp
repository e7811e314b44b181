/*
 * Checks helpers that work on paths and error codes alone: the MIME type for an extension, the
 * name to show for a path, the prefix an API path must have, and the error made from a system
 * error code. None of them is given a link, a shell or a real file here, so the paths in the
 * tables need not exist.
 */
#include "transfer/transfer.hpp"

#include <gtest/gtest.h>

namespace ozt::transfer {
namespace {

TEST(MimeFor, NamesTheTwentyExtensionsAndNothingElse) {
  // Only the text after the last dot of the last name counts, in either case: Report.PDF is a PDF,
  // a.pdf.bak is not. A dot that starts the name begins no extension, so .eml gets the default
  // while .x.pdf is a PDF. A trailing slash is passed over, but a path ending in ".." has no
  // extension. An invalid byte matters only when it falls inside the extension.
  const struct {
    std::string path, want;
  } cases[] = {
      {"/c/Report.PDF", "application/pdf"},
      {"/c/photo.JPEG", "image/jpeg"},
      {"/c/photo.jpeg", "image/jpeg"},
      {"/c/photo.jpg", "image/jpeg"},
      {"/c/a.png", "image/png"},
      {"/c/a.gif", "image/gif"},
      {"/c/scan.heic", "image/heic"},
      {"/c/a.mp3", "audio/mpeg"},
      {"/c/a.m4a", "audio/mp4"},
      {"/c/a.wav", "audio/wav"},
      {"/c/a.mp4", "video/mp4"},
      {"/c/a.MOV", "video/quicktime"},
      {"/c/a.doc", "application/msword"},
      {"/c/a.xls", "application/vnd.ms-excel"},
      {"/c/a.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {"/c/a.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"/c/a.pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
      {"/c/a.eml", "message/rfc822"},
      {"/c/a.msg", "application/vnd.ms-outlook"},
      {"/c/a.csv", "text/csv"},
      {"/c/a.txt", "text/plain"},
      {"/c/.x.pdf", "application/pdf"},
      {"/c/b.pdf/", "application/pdf"},
      // the default
      {"/c/archive.tar.gz", "application/octet-stream"},
      {"/c/notes", "application/octet-stream"},
      {"/c/name.", "application/octet-stream"},
      {"/c/.eml", "application/octet-stream"},
      {"/c/a.ppt", "application/octet-stream"},
      {"/c/a.webp", "application/octet-stream"},
      {"/c/a.pdf.bak", "application/octet-stream"},
      {"/c/a.PDF\xff", "application/octet-stream"},
      {"/c/\xff.pdf", "application/pdf"},
      {"/c/a.pdf/..", "application/octet-stream"},
      {"/", "application/octet-stream"},
      {"", "application/octet-stream"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(mime_for(c.path), c.want);
  }
}

TEST(FileNameText, TakesTheLastNameOrFile) {
  // A trailing slash or "/." is skipped, so "/a/b/." gives "b", but ".." is not resolved and falls
  // back to "file". Each invalid byte turns into its own U+FFFD, so \xff\xfe gives two.
  const struct {
    std::string path, want;
  } cases[] = {
      {"/Volumes/Share/Case/", "Case"},
      {"/a/b.pdf", "b.pdf"},
      {"/a/b/.", "b"},
      {"/", "file"},
      {"/a/..", "file"},
      {"", "file"},
      {"/a/bad\xff\xfename", "bad\xEF\xBF\xBD\xEF\xBF\xBDname"},
      {"/a/caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(file_name_text(c.path), c.want);
  }
}

TEST(ApiPathCheck, AdmitsOnlyTheDesktopPrefix) {
  EXPECT_TRUE(api_path_check("/api/v1/meta?x=1").has_value());
  EXPECT_TRUE(api_path_check("/api/v1/").has_value());
  // The prefix is case-sensitive and includes its last slash: "/api/v1" fails, although "/api/v1/"
  // with nothing after it passes. A doubled slash in front fails as well.
  for (const std::string bad : {"/api/v1", "/API/v1/matters", "", "api/v1/x", "//api/v1/x"}) {
    SCOPED_TRACE(bad);
    const auto got = api_path_check(bad);
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(
        got.error().to_json(),
        Json::parse(
            R"({"status":0,"code":"bad_path","message":"Only Desktop API paths are allowed."})"));
  }
}

TEST(FileError, CarriesTheSystemText) {
  // The number in the message is the error's value, which for a missing file is ENOENT, 2. The
  // save and multipart tests expect this same text, so a change of wording shows up there too.
  const auto e = file_error(std::make_error_code(std::errc::no_such_file_or_directory));
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.code, "file");
  EXPECT_EQ(e.message, "No such file or directory (os error 2)");
}

} // namespace
} // namespace ozt::transfer
