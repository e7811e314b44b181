#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <string>

#include "base/app_error.hpp"

namespace ozt::drive {

// Where the PDF child program is and how long it may take.
struct PdfExtractor {
  std::filesystem::path program; // default: "brivel-ozt-pdf-text" beside our own executable
  std::chrono::milliseconds time_limit{60'000};
};

// The extractor in use; tests point it at stand-ins and shorten the limit. Set it before any
// extraction starts.
PdfExtractor &pdf_extractor();

// The text of the whole PDF, extracted in a child process. A failure the PDF library reports is
// 0 "file" "PDF error: ..." (or "IO error: ..." when the file cannot be opened); a child that
// crashes, aborts, exits oddly or outlives the time limit (it is killed) is "This PDF could not
// be read.". Blocking.
[[nodiscard]] std::expected<std::string, app::AppError> pdf_text(const std::filesystem::path &path);

} // namespace ozt::drive
