#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "support/json.hpp"

namespace ozt::base {

// The one failure value of the native commands. The web interface shows `message` unchanged.
struct AppError {
  std::uint16_t status = 0;         // the service's HTTP status where one applies, else 0
  std::string code;                 // snake_case machine word
  std::string message;              // a sentence for the user
  std::optional<Json> duplicate_of; // set only from a service answer whose code is "duplicate"

  // `AppError::new`: copies both texts; no duplicateOf.
  [[nodiscard]] static AppError make(std::uint16_t status, std::string_view code,
                                     std::string_view message);
  // Takes over a message the caller already built.
  [[nodiscard]] static AppError with_message(std::uint16_t status, std::string_view code,
                                             std::string message);
  // Status 0 and the display text of an operating-system error: "<description> (os error N)".
  [[nodiscard]] static AppError from_display(std::string_view code, std::error_code error);
  // Status 0 and the description of a failure that carries no error number.
  [[nodiscard]] static AppError from_display(std::string_view code, std::string description);

  enum class PdfErrorKind { Pdf, Io, Format };
  // "PDF error: ", "IO error: " or "Formating error: " followed by the extractor's text.
  [[nodiscard]] static AppError from_pdf_error(PdfErrorKind kind, std::string_view text);

  enum class ZipErrorKind { Io, InvalidArchive, UnsupportedArchive, FileNotFound, InvalidPassword };
  // The archive reader's texts; `detail` is ignored for the two kinds with a fixed text.
  [[nodiscard]] static AppError from_zip_error(ZipErrorKind kind, std::string_view detail = {});

  // {status, code, message} plus duplicateOf only when it is set (null stays null).
  [[nodiscard]] Json to_json() const;
};

// status 0, "file", "This PDF could not be read."
[[nodiscard]] AppError pdf_unreadable();
// status 0, "too_large", "The answer is too large for the window."
[[nodiscard]] AppError answer_too_large();

// The display text of an operating-system error, as `from_display` words it.
std::string os_error_text(std::error_code error);

} // namespace ozt::base
