/*
 * Builds a one-file multipart form in memory and posts it. The size check comes before the read,
 * so an oversized file is refused without filling a buffer. The field and file names are cleaned
 * before they enter the quoted header values, while the file's bytes go in untouched between the
 * boundary lines. The answer must be a 2xx with a JSON body.
 */
#include "transfer/multipart.hpp"

#include <array>
#include <cstdint>
#include <random>

#include "base/task_error.hpp"
#include "drive/posix_file.hpp"
#include "support/task_pool.hpp"
#include "transfer/local_file.hpp"
#include "transfer/transfer.hpp"

namespace ozt::transfer {

std::string multipart_boundary() {
  // Not a secret: it only has to be unlikely to occur in the file.
  thread_local std::mt19937_64 random{std::random_device{}()};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string boundary = "----BrivelOZT";
  for (int half = 0; half < 2; ++half) {
    const std::uint64_t bits = random();
    // Takes the top four bits first and keeps leading zeros, so each 64-bit half gives exactly 16
    // digits.
    for (int shift = 60; shift >= 0; shift -= 4)
      boundary.push_back(kHex[(bits >> shift) & 0xF]);
  }
  return boundary;
}

// Drops bytes rather than replacing them: "my file[]" becomes "myfile", and a name with no
// permitted character becomes empty.
std::string multipart_field_name(std::string_view field) {
  std::string out;
  for (const char c : field) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
    if (keep)
      out.push_back(c);
  }
  return out;
}

namespace {

// Control characters (C0, DEL, C1) and the invisible marks that reorder text (Bidi_Control):
// a peer could show or log them as they stand, so a name could hide its real extension.
bool is_unsafe_in_header(std::uint32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

std::string multipart_file_name(std::string_view path) {
  const auto name = file_name_text(path); // valid UTF-8
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const auto lead = static_cast<unsigned char>(name[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask strips the length bits from the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For C3 A9, 0xC3 gives 3, and (3 << 6) | 0x29 is U+00E9.
    std::uint32_t c = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k)
      c = (c << 6) | (static_cast<unsigned char>(name[i + k]) & 0x3Fu);
    // Replaces whole characters, so the three bytes of U+202E become a single "_" and the result
    // stays valid UTF-8.
    if (c == '"' || is_unsafe_in_header(c))
      out.push_back('_');
    else
      out.append(name, i, length);
    i += length;
  }
  return out;
}

std::string multipart_body(std::string_view boundary, std::string_view field_name,
                           std::string_view file_name, std::string_view media_type,
                           std::string_view bytes) {
  std::string body;
  body.reserve(bytes.size() + 512);
  body.append("--").append(boundary).append("\r\n");
  body.append("Content-Disposition: form-data; name=\"").append(field_name);
  body.append("\"; filename=\"").append(file_name).append("\"\r\n");
  body.append("Content-Type: ").append(media_type).append("\r\n\r\n");
  body.append(bytes);
  // The CRLF before the closing boundary belongs to the delimiter, not to the file's content.
  body.append("\r\n--").append(boundary).append("--\r\n");
  return body;
}

base::CommandResult multipart_post(Link &link, const std::string &path,
                                   const std::filesystem::path &file, const std::string &field,
                                   std::chrono::milliseconds limit,
                                   const std::filesystem::path &read_from) {
  const auto &source = read_from.empty() ? file : read_from;
  const auto size = sendable_size(source, "Files over 100 MB can't be read.");
  if (!size)
    return std::unexpected(size.error());
  // Two failures are nested here: the outer one means the task threw or could not start, the inner
  // one that the read itself failed. Capturing by reference works because run_blocking returns
  // only after the task is done.
  auto bytes = support::run_blocking([&] { return drive::read_whole_file(source); });
  if (!bytes)
    return std::unexpected(base::task_error("file", bytes.error()));
  if (!*bytes)
    return std::unexpected(file_error(bytes->error()));
  const auto boundary = multipart_boundary();
  Request post{"POST", path, {}, {}, limit};
  post.headers.emplace_back("content-type", "multipart/form-data; boundary=" + boundary);
  post.body = multipart_body(boundary, multipart_field_name(field),
                             multipart_file_name(file.native()), mime_for(file.native()), **bytes);
  std::string().swap(**bytes); // the body holds its own copy
  const auto answer = send_expecting_success(link, std::move(post));
  if (!answer)
    return std::unexpected(answer.error());
  auto decoded = answer_json(*answer);
  if (!decoded)
    return std::unexpected(decoded.error());
  return std::move(*decoded);
}

} // namespace ozt::transfer
