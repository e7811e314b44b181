#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/app_error.hpp"

namespace ozt::drive {

// The longest answer `drive_text` gives, in bytes of UTF-8.
inline constexpr std::size_t kTextLimit = 400'000;

enum class TextRoute { Pdf, Docx, Plain, None };

// The route for a file name by its extension, compared after lower-casing A to Z.
TextRoute text_route(std::string_view name);

// The paragraphs of a DOCX document part: "</w:p>" to a line feed, "<w:tab/>" to a tab, markup
// dropped, then the five XML entities decoded in one pass.
std::string docx_plain_text(std::string_view document_xml);

// The text cut to at most `limit` bytes on a character boundary.
std::string cut_text(std::string text, std::size_t limit = kTextLimit);

// The document's text by the route of its extension: PDF through the child extractor, DOCX from
// "word/document.xml", plain text with invalid UTF-8 replaced; the empty text for other kinds
// without opening the file. Failures are 0 "file". Blocking.
[[nodiscard]] std::expected<std::string, app::AppError>
extract_document_text(const std::filesystem::path &path);

} // namespace ozt::drive
