#include "transfer/transfer.hpp"

#include <array>
#include <optional>
#include <utility>

#include "server/api_commands.hpp"
#include "server/tokens.hpp"
#include "support/utf8.hpp"

namespace ozt::transfer {
namespace {

constexpr std::string_view kOctetStream = "application/octet-stream";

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

// The last name component: empty and "." components are skipped, so "/a/b/" and "/a/b/." both
// end in "b"; nothing when no name is left or the last one is "..".
[[nodiscard]] std::optional<std::string_view> last_name(std::string_view path) {
  std::optional<std::string_view> last;
  std::size_t start = 0;
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == std::string_view::npos)
      end = path.size();
    const auto part = path.substr(start, end - start);
    if (!part.empty() && part != ".")
      last = part;
    start = end + 1;
  }
  if (!last || *last == "..")
    return std::nullopt;
  return last;
}

} // namespace

std::expected<AuthedRequest, AppError> authed_request(server::AuthState &auth,
                                                      server::Keychain &keychain,
                                                      std::string method, std::string_view path,
                                                      std::chrono::milliseconds limit) {
  const auto token = server::access_token(auth, keychain);
  if (!token)
    return std::unexpected(token.error());
  AuthedRequest out{server::http_client(limit), {}};
  out.request.method = std::move(method);
  // The origin followed by the path, encoded only where a URL cannot carry a byte bare.
  out.request.url = server::join_url(token->server, path);
  out.request.headers.emplace_back("authorization", "Bearer " + token->token);
  return out;
}

std::expected<void, AppError> api_path_check(std::string_view path) {
  if (server::is_desktop_api_path(path))
    return {};
  return std::unexpected(AppError::make(0, "bad_path", "Only Desktop API paths are allowed."));
}

std::string_view mime_for(std::string_view path) {
  const auto name = last_name(path);
  if (!name)
    return kOctetStream;
  const auto dot = name->rfind('.');
  if (dot == std::string_view::npos || dot == 0)
    return kOctetStream; // ".pdf" names a hidden file, not a PDF
  const auto extension = name->substr(dot + 1);
  if (!support::is_valid_utf8(extension))
    return kOctetStream;
  std::string lower(extension);
  for (auto &c : lower)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  for (const auto &[ext, type] : kMediaTypes)
    if (ext == lower)
      return type;
  return kOctetStream;
}

std::string file_name_text(std::string_view path) {
  const auto name = last_name(path);
  if (!name)
    return "file";
  return support::repair_utf8(*name);
}

AppError file_error(std::error_code error) { return AppError::from_display("file", error); }

} // namespace ozt::transfer
