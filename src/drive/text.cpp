#include "drive/text.hpp"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <utility>

#include <zip.h>

#include "drive/path_text.hpp"
#include "drive/pdf_text.hpp"
#include "drive/posix_file.hpp"
#include "drive/regular_file.hpp"
#include "support/utf8.hpp"

namespace ozt::drive {
namespace {

namespace fs = std::filesystem;
using app::AppError;
using ZipKind = AppError::ZipErrorKind;

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (true) {
    const std::size_t hit = text.find(from, at);
    if (hit == std::string_view::npos) {
      out.append(text.substr(at));
      return out;
    }
    out.append(text.substr(at, hit - at));
    out.append(to);
    at = hit + from.size();
  }
}

std::string drop_markup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool in_tag = false;
  for (const char c : text) {
    if (c == '<')
      in_tag = true;
    else if (c == '>')
      in_tag = false; // a stray ">" outside a tag goes too
    else if (!in_tag)
      out += c;
  }
  return out;
}

std::string decode_entities(std::string_view text) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto &[entity, c] : kEntities) {
        if (text.substr(i, entity.size()) == entity) {
          out += c; // never read again: "&amp;lt;" stays "&lt;"
          i += entity.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced)
      out += text[i++];
  }
  return out;
}

struct ZipClose {
  void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct ZipFileClose {
  void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// The archive reader's failure in the error record's words.
AppError zip_failure(const zip_error_t *error) {
  const int code = zip_error_code_zip(error);
  const std::string detail = zip_error_strerror(const_cast<zip_error_t *>(error));
  switch (code) {
  case ZIP_ER_NOZIP:
  case ZIP_ER_INCONS:
  case ZIP_ER_CRC:
  case ZIP_ER_COMPRESSED_DATA:
    return AppError::from_zip_error(ZipKind::InvalidArchive, detail);
  case ZIP_ER_COMPNOTSUPP:
  case ZIP_ER_ENCRNOTSUPP:
  case ZIP_ER_MULTIDISK:
    return AppError::from_zip_error(ZipKind::UnsupportedArchive, detail);
  case ZIP_ER_NOPASSWD:
  case ZIP_ER_WRONGPASSWD:
    return AppError::from_zip_error(ZipKind::InvalidPassword);
  case ZIP_ER_NOENT:
    return AppError::from_zip_error(ZipKind::FileNotFound);
  default:
    return AppError::from_zip_error(ZipKind::Io, detail);
  }
}

std::expected<std::string, AppError> docx_text(const fs::path &path) {
  auto opened = open_regular_file(path);
  if (!opened)
    return std::unexpected(AppError::from_display("file", opened.error()));
  const int fd = std::exchange(opened->fd, -1);
  int code = 0;
  std::unique_ptr<zip_t, ZipClose> archive(zip_fdopen(fd, ZIP_RDONLY, &code));
  if (!archive) {
    ::close(fd); // zip_fdopen keeps the descriptor only when it succeeds
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    auto failure = zip_failure(&error);
    zip_error_fini(&error);
    return std::unexpected(failure);
  }
  const zip_int64_t index = zip_name_locate(archive.get(), "word/document.xml", 0);
  if (index < 0)
    return std::unexpected(AppError::from_zip_error(ZipKind::FileNotFound));
  std::unique_ptr<zip_file_t, ZipFileClose> entry(
      zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0));
  if (!entry)
    return std::unexpected(zip_failure(zip_get_error(archive.get())));
  std::string xml;
  char buffer[1 << 16];
  while (true) {
    const zip_int64_t n = zip_fread(entry.get(), buffer, sizeof buffer);
    if (n < 0) {
      const zip_error_t *error = zip_file_get_error(entry.get());
      return std::unexpected(
          AppError::with_message(0, "file", zip_error_strerror(const_cast<zip_error_t *>(error))));
    }
    if (n == 0)
      break;
    xml.append(buffer, static_cast<std::size_t>(n));
  }
  if (!support::is_valid_utf8(xml))
    return std::unexpected(AppError::make(0, "file", "stream did not contain valid UTF-8"));
  return docx_plain_text(xml);
}

std::expected<std::string, AppError> plain_text(const fs::path &path) {
  auto bytes = read_whole_file(path);
  if (!bytes)
    return std::unexpected(AppError::from_display("file", bytes.error()));
  return support::repair_utf8(*bytes);
}

} // namespace

TextRoute text_route(std::string_view name) {
  const auto extension = extension_of(name);
  if (!extension)
    return TextRoute::None;
  std::string lower = support::repair_utf8(*extension);
  for (char &c : lower)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  if (lower == "pdf")
    return TextRoute::Pdf;
  if (lower == "docx")
    return TextRoute::Docx;
  for (const char *plain : {"md", "txt", "csv", "eml", "xml", "htm", "json", "html"})
    if (lower == plain)
      return TextRoute::Plain;
  return TextRoute::None;
}

std::string docx_plain_text(std::string_view document_xml) {
  const std::string paragraphs = replace_all(document_xml, "</w:p>", "\n");
  const std::string tabs = replace_all(paragraphs, "<w:tab/>", "\t");
  return decode_entities(drop_markup(tabs));
}

std::string cut_text(std::string text, std::size_t limit) {
  if (text.size() <= limit)
    return text;
  std::size_t end = limit;
  // Step back over continuation bytes to the first byte of the character the limit splits.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  text.resize(end);
  return text;
}

std::expected<std::string, AppError> extract_document_text(const fs::path &path) {
  std::expected<std::string, AppError> text;
  switch (text_route(last_name(path.native()))) {
  case TextRoute::None:
    return std::string();
  case TextRoute::Pdf:
    text = pdf_text(path);
    if (text) // the child's bytes are not ours to trust; a JSON answer must be valid UTF-8
      *text = support::repair_utf8(*text);
    break;
  case TextRoute::Docx:
    text = docx_text(path);
    break;
  case TextRoute::Plain:
    text = plain_text(path);
    break;
  }
  if (!text)
    return text;
  return cut_text(std::move(*text));
}

} // namespace ozt::drive
