/*
 * Derives from a local path the media type and file name an upload announces, and turns system
 * errors into "file" errors. Both path functions reduce the path to its last component first and
 * have a fallback when there is none, so neither can fail.
 */
#include "transfer/transfer.hpp"

#include <array>
#include <optional>
#include <utility>

#include "drive/path_text.hpp"
#include "support/utf8.hpp"

namespace ozt::transfer {
namespace {

constexpr std::string_view kOctetStream = "application/octet-stream";

// Keys are lower case without the dot, because `mime_for` compares them with a lower-cased
// extension. Keep the count equal to the rows: a larger one adds empty keys, which a name ending
// in a dot would match.
constexpr std::array<std::pair<std::string_view, std::string_view>, 20> kMediaTypes{{
    {"pdf", "application/pdf"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"heic", "image/heic"},
    {"mp3", "audio/mpeg"},
    {"m4a", "audio/mp4"},
    {"wav", "audio/wav"},
    {"mp4", "video/mp4"},
    {"mov", "video/quicktime"},
    {"doc", "application/msword"},
    {"xls", "application/vnd.ms-excel"},
    {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {"eml", "message/rfc822"},
    {"msg", "application/vnd.ms-outlook"},
    {"csv", "text/csv"},
    {"txt", "text/plain"},
}};

// The last name component ("/a/b/" and "/a/b/." both end in "b"); nothing when no name is left
// or the last one is "..".
[[nodiscard]] std::optional<std::string_view> final_name(std::string_view path) {
  const auto name = drive::last_name(path);
  if (name.empty() || name == "." || name == "..")
    return std::nullopt;
  return name;
}

} // namespace

std::string_view mime_for(std::string_view path) {
  const auto name = final_name(path);
  if (!name)
    return kOctetStream;
  const auto dot = name->rfind('.');
  if (dot == std::string_view::npos || dot == 0)
    return kOctetStream; // ".pdf" names a hidden file, not a PDF
  // Only the text after the last dot counts: "a.tar.gz" gives "gz", which is not in the table, and
  // "report." gives an empty extension.
  const auto extension = name->substr(dot + 1);
  if (!support::is_valid_utf8(extension))
    return kOctetStream;
  std::string lower(extension);
  // Folds ASCII letters only, whatever the locale: "PDF" becomes "pdf".
  for (auto &c : lower)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  for (const auto &[ext, type] : kMediaTypes)
    if (ext == lower)
      return type;
  return kOctetStream;
}

std::string file_name_text(std::string_view path) {
  const auto name = final_name(path);
  if (!name)
    return "file";
  return support::repair_utf8(*name);
}

AppError file_error(std::error_code error) { return AppError::from_display("file", error); }

} // namespace ozt::transfer
