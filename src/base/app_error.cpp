/*
 * Builds the failure values the commands answer with and writes them as JSON. Errors of the
 * system, the PDF extractor and the archive reader are each turned into one text for the user and
 * passed on with status 0, since no HTTP answer stands behind them. The two basic builders differ
 * only in whether the message is copied or moved in.
 */
#include "base/app_error.hpp"

#include <cstring>

namespace ozt::base {

AppError AppError::make(std::uint16_t status, std::string_view code, std::string_view message) {
  return AppError{status, std::string(code), std::string(message), std::nullopt};
}

AppError AppError::with_message(std::uint16_t status, std::string_view code, std::string message) {
  return AppError{status, std::string(code), std::move(message), std::nullopt};
}

std::string os_error_text(std::error_code error) {
  // ENOENT gives "No such file or directory (os error 2)". Other categories have numbers of their
  // own that strerror would misread, so their own message is used.
  if (error.category() == std::system_category() || error.category() == std::generic_category()) {
    // strerror gives the system's own wording; the number says which error it was.
    return std::string(std::strerror(error.value())) + " (os error " +
           std::to_string(error.value()) + ")";
  }
  return error.message();
}

AppError AppError::from_display(std::string_view code, std::error_code error) {
  return with_message(0, code, os_error_text(error));
}

AppError AppError::from_display(std::string_view code, std::string description) {
  return with_message(0, code, std::move(description));
}

AppError AppError::from_pdf_error(PdfErrorKind kind, std::string_view text) {
  const char *prefix = kind == PdfErrorKind::Pdf  ? "PDF error: "
                       : kind == PdfErrorKind::Io ? "IO error: "
                                                  : "Formating error: ";
  return with_message(0, "file", std::string(prefix) + std::string(text));
}

AppError AppError::from_zip_error(ZipErrorKind kind, std::string_view detail) {
  switch (kind) {
  case ZipErrorKind::Io:
    return with_message(0, "file", "i/o error: " + std::string(detail));
  case ZipErrorKind::InvalidArchive:
    return with_message(0, "file", "invalid Zip archive: " + std::string(detail));
  case ZipErrorKind::UnsupportedArchive:
    return with_message(0, "file", "unsupported Zip archive: " + std::string(detail));
  case ZipErrorKind::FileNotFound:
    return make(0, "file", "specified file not found in archive");
  case ZipErrorKind::InvalidPassword:
    // Leaves the switch for the return below, which also gives the function an answer for a value
    // outside the enum.
    break;
  }
  return make(0, "file", "The password provided is incorrect");
}

Json AppError::to_json() const {
  Json out = Json::object();
  out["status"] = status;
  out["code"] = code;
  out["message"] = message;
  if (duplicate_of)
    out["duplicateOf"] = *duplicate_of;
  return out;
}

AppError pdf_unreadable() { return AppError::make(0, "file", "This PDF could not be read."); }

AppError answer_too_large() {
  return AppError::make(0, "too_large", "The answer is too large for the window.");
}

} // namespace ozt::base
