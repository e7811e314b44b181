#include "transfer/multipart.hpp"

#include <gtest/gtest.h>

namespace ozt::transfer {
namespace {

TEST(MultipartBoundary, IsFreshAndFortyFiveCharactersLong) {
  const auto a = multipart_boundary();
  const auto b = multipart_boundary();
  EXPECT_NE(a, b);
  for (const auto &boundary : {a, b}) {
    ASSERT_EQ(boundary.size(), 45u);
    EXPECT_TRUE(boundary.starts_with("----BrivelOZT"));
    EXPECT_EQ(boundary.find_first_not_of("0123456789abcdef", 13), std::string::npos) << boundary;
  }
}

TEST(MultipartNames, CleanFieldAndFileNames) {
  EXPECT_EQ(multipart_field_name("my file"), "myfile");
  EXPECT_EQ(multipart_field_name("a-b_c\"9\r\n\xC3\xA9"), "a-b_c9");
  EXPECT_EQ(multipart_field_name("\" ;="), "");
  EXPECT_EQ(multipart_file_name("/c/say \"hi\".pdf"), "say _hi_.pdf");
  EXPECT_EQ(multipart_file_name("/c/a\rb\nc"), "a_b_c");
  EXPECT_EQ(multipart_file_name("/"), "file");
}

TEST(MultipartBody, LaysOutThePartByteForByte) {
  const std::string bytes("%PDF\r\n\0x", 8);
  const auto body = multipart_body("----BrivelOZT0123", "file", "a.pdf", "application/pdf", bytes);
  const std::string want = std::string("------BrivelOZT0123\r\n"
                                       "Content-Disposition: form-data; name=\"file\"; "
                                       "filename=\"a.pdf\"\r\n"
                                       "Content-Type: application/pdf\r\n\r\n") +
                           bytes + "\r\n------BrivelOZT0123--\r\n";
  EXPECT_EQ(body, want);
}

} // namespace
} // namespace ozt::transfer
