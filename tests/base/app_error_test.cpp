/*
 * Pins the status, code and message that failures carry once they are turned into an AppError. The
 * cases with a status of their own, 404 and 409, go through make and to_json. Failures from the
 * operating system, from PDF or zip reading and from a pooled task come out with status 0 and a
 * code that is either "file" or the one the caller passed. Messages are compared whole, so one
 * changed word fails a test.
 */
#include "base/app_error.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/task_error.hpp"
#include "support/task_pool.hpp"

namespace ozt::base {
namespace {

TEST(AppErrorJson, LeavesDuplicateOfOutUnlessSetAndKeepsANullOne) {
  const auto plain = AppError::make(404, "missing", "The file isn't in the case folder any more.");
  EXPECT_EQ(
      plain.to_json().dump(),
      R"({"status":404,"code":"missing","message":"The file isn't in the case folder any more."})");

  // Setting duplicate_of to JSON null is not the same as leaving it unset: the key is then written
  // with a null value, while the dump above has no such key. Code that writes it must ask whether
  // it is set, not whether it is null.
  auto with_null = AppError::make(409, "duplicate", "Already there.");
  with_null.duplicate_of = Json(nullptr);
  const auto json = with_null.to_json();
  // Has to stop the test when the key is absent, because operator[] on a const JSON object is
  // undefined for a missing key.
  ASSERT_TRUE(json.contains("duplicateOf"));
  EXPECT_TRUE(json["duplicateOf"].is_null());

  auto with_value = AppError::make(409, "duplicate", "Already there.");
  with_value.duplicate_of = Json{{"id", "ev1"}, {"code", "PX-0211"}};
  EXPECT_EQ(with_value.to_json()["duplicateOf"]["code"], "PX-0211");
}

TEST(AppErrorText, OperatingSystemErrorsCarryTheirNumber) {
  // An error_code gets its number appended, here 2 for ENOENT; the plain string further down
  // passes through unchanged.
  const auto error =
      AppError::from_display("file", std::make_error_code(std::errc::no_such_file_or_directory));
  EXPECT_EQ(error.status, 0);
  EXPECT_EQ(error.code, "file");
  EXPECT_EQ(error.message, "No such file or directory (os error 2)");
  EXPECT_EQ(AppError::from_display("drive", std::string("task panicked")).message, "task panicked");
}

TEST(AppErrorText, PdfAndZipFailuresUseTheReadersWords) {
  const struct {
    AppError error;
    const char *want;
  } cases[] = {
      {pdf_unreadable(), "This PDF could not be read."},
      {AppError::from_pdf_error(AppError::PdfErrorKind::Pdf, "bad xref"), "PDF error: bad xref"},
      {AppError::from_pdf_error(AppError::PdfErrorKind::Io, "short read"), "IO error: short read"},
      {AppError::from_pdf_error(AppError::PdfErrorKind::Format, "x"), "Formating error: x"},
      {AppError::from_zip_error(AppError::ZipErrorKind::Io, "broken pipe"),
       "i/o error: broken pipe"},
      {AppError::from_zip_error(AppError::ZipErrorKind::InvalidArchive, "no end record"),
       "invalid Zip archive: no end record"},
      {AppError::from_zip_error(AppError::ZipErrorKind::UnsupportedArchive, "encrypted"),
       "unsupported Zip archive: encrypted"},
      {AppError::from_zip_error(AppError::ZipErrorKind::FileNotFound),
       "specified file not found in archive"},
      {AppError::from_zip_error(AppError::ZipErrorKind::InvalidPassword),
       "The password provided is incorrect"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(c.error.message, c.want);
    EXPECT_EQ(c.error.code, "file");
    EXPECT_EQ(c.error.status, 0);
  }
}

TEST(TaskError, CarriesThePoolsTextUnderTheCommandsCode) {
  // The exception thrown on the pool comes back as an error value instead of escaping, and its
  // text ends up in quotes inside the final message.
  const auto done = support::run_blocking([]() -> int { throw std::runtime_error("boom"); });
  ASSERT_FALSE(done.has_value());
  const auto e = task_error("drive", done.error());
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.code, "drive");
  EXPECT_EQ(e.message, "task panicked with message \"boom\"");
}

} // namespace
} // namespace ozt::base
