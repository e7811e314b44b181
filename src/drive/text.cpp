/*
 * Turns a document on disk into plain text of bounded size, choosing the reader by the file name's
 * extension. The DOCX and plain readers work piece by piece and may run past the limit; one final
 * cut brings the text back to it on a character boundary. For DOCX, the inflated XML passes
 * through a small state machine: tags split across pieces are put back together, then markup is
 * dropped, then entities are decoded. That machine must be told when the part ends, as it may
 * still hold characters back.
 */
#include "drive/text.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <utility>
#include <vector>

#include <zip.h>

#include "drive/path_text.hpp"
#include "drive/pdf_text.hpp"
#include "drive/posix_file.hpp"
#include "drive/regular_file.hpp"
#include "support/utf8.hpp"

namespace ozt::drive {
namespace {

namespace fs = std::filesystem;
using base::AppError;
using ZipKind = AppError::ZipErrorKind;

constexpr std::size_t kChunk = std::size_t{1} << 16; // what one read takes out of a file

[[nodiscard]] AppError not_utf8() {
  return AppError::make(0, "file", "stream did not contain valid UTF-8");
}

struct ZipClose {
  void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct ZipFileClose {
  void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// The archive reader's failure in the error record's words.
[[nodiscard]] AppError zip_failure(const zip_error_t *error) {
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

[[nodiscard]] std::expected<std::string, AppError> docx_text(const fs::path &path,
                                                             std::size_t limit, ReadCost *cost) {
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
  DocxTextStream stream;
  support::Utf8Checker utf8;
  std::vector<char> buffer(kChunk);
  std::uint64_t inflated = 0;
  // Read in pieces and stop as soon as the cut is settled: a small archive can inflate to
  // gigabytes, and only the answer's first 400,000 bytes are ever sent.
  while (stream.text().size() <= limit) {
    const zip_int64_t n = zip_fread(entry.get(), buffer.data(), buffer.size());
    if (n < 0) {
      const zip_error_t *error = zip_file_get_error(entry.get());
      return std::unexpected(
          AppError::with_message(0, "file", zip_error_strerror(const_cast<zip_error_t *>(error))));
    }
    if (n == 0)
      break;
    const std::string_view piece(buffer.data(), static_cast<std::size_t>(n));
    inflated += piece.size();
    // Checked before the markup is dropped, so that a bad byte inside a tag fails the document
    // too.
    if (!utf8.feed(piece))
      return std::unexpected(not_utf8());
    if (inflated > kDocxInflateLimit) // markup with next to no text: no answer is worth this
      return std::unexpected(AppError::make(0, "file", "The document is too large to read."));
    stream.feed(piece);
    if (cost) {
      cost->read = inflated;
      cost->most_held = std::max(cost->most_held, buffer.size() + stream.held());
    }
  }
  // Only a part read to its end has to end on a whole character; a reading stopped past the limit
  // may break off inside one.
  if (stream.text().size() <= limit && !utf8.finish())
    return std::unexpected(not_utf8());
  stream.finish();
  return std::move(stream).take();
}

// The file's text with invalid UTF-8 replaced, read only until it is longer than `limit`.
[[nodiscard]] std::expected<std::string, AppError> plain_text(const fs::path &path,
                                                              std::size_t limit, ReadCost *cost) {
  const auto file = open_regular_file(path);
  if (!file)
    return std::unexpected(AppError::from_display("file", file.error()));
  support::Utf8Decoder decoder;
  std::string text;
  std::vector<char> buffer(kChunk);
  // Goes past the limit because the cut looks at the byte just after it to find the character
  // boundary. With full reads of 65,536 bytes, a megabyte of ASCII stops after seven, at 458,752
  // bytes.
  while (text.size() <= limit) {
    const ssize_t n = ::read(file->fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return std::unexpected(AppError::from_display("file", last_error()));
    if (n == 0) {
      // Needed only at the end of the file: after a stop past the limit, what the decoder would
      // still add lies beyond the cut.
      text += decoder.finish();
      break;
    }
    if (cost)
      cost->read += static_cast<std::uint64_t>(n);
    text += decoder.decode({buffer.data(), static_cast<std::size_t>(n)});
  }
  return text;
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
  DocxTextStream stream;
  stream.feed(document_xml);
  stream.finish();
  return std::move(stream).take();
}

// Finds the two tags that leave a character behind and sends everything else on one character at a
// time. Given "a</w" and then ":p>b", the first call passes "a" and carries "</w"; the second
// reads "</w:p>b" and yields a line feed and "b". With `last` set nothing is carried, so an
// unfinished tag goes through as ordinary markup.
void DocxTextStream::run(std::string_view piece, bool last) {
  static constexpr std::string_view kParagraphEnd = "</w:p>", kTab = "<w:tab/>";
  std::string_view data = piece;
  if (!carry_.empty()) {
    // Joined in a buffer of its own, since `carry_` may be assigned from a view of `data` below.
    joined_.assign(carry_);
    joined_.append(piece);
    data = joined_;
  }
  for (std::size_t i = 0; i < data.size();) {
    if (data[i] == '<') {
      const std::string_view rest = data.substr(i);
      if (rest.starts_with(kParagraphEnd)) {
        // The line feed goes the same way as text, so a reference left open before it, as in
        // "&am</w:p>", is written out first and the order holds.
        markup('\n');
        i += kParagraphEnd.size();
        continue;
      }
      if (rest.starts_with(kTab)) {
        markup('\t');
        i += kTab.size();
        continue;
      }
      if (!last && (kParagraphEnd.starts_with(rest) || kTab.starts_with(rest))) {
        carry_.assign(rest); // the next piece decides
        return;
      }
    }
    markup(data[i++]);
  }
  carry_.clear();
}

// `in_tag_` lasts from one piece to the next, so a tag may be split at any point.
void DocxTextStream::markup(char c) {
  if (c == '<')
    in_tag_ = true;
  else if (c == '>')
    in_tag_ = false; // a stray ">" outside a tag goes too
  else if (!in_tag_)
    entity(c);
}

// Holds characters back while `pending_` is still the start of a known reference. "&l", "&lt" and
// "&lt;" build up in turn and the last gives "<"; "&x" starts none, so both characters are written
// as they are, and "&#65;" comes out unchanged.
void DocxTextStream::entity(char c) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  if (pending_.empty() && c != '&') {
    text_ += c;
    return;
  }
  pending_ += c;
  for (const auto &[name, decoded] : kEntities) {
    if (pending_ == name) {
      text_ += decoded; // never read again: "&amp;lt;" stays "&lt;"
      pending_.clear();
      return;
    }
  }
  for (const auto &[name, decoded] : kEntities)
    if (name.starts_with(pending_))
      return;
  unpend();
}

// `pending_` must not be empty here. Reading the rest through `entity` matters when it holds
// another "&": "&&lt;" gives "&<". The recursion ends because each round drops a leading "&" from
// at most six characters.
void DocxTextStream::unpend() {
  // No reference after all: the "&" stands for itself and what followed it is read again.
  const std::string rest = pending_.substr(1);
  pending_.clear();
  text_ += '&';
  for (const char r : rest)
    entity(r);
}

void DocxTextStream::finish() {
  // Moved out first: with `carry_` still set, `run` would put it in front of itself and read it
  // twice.
  const std::string rest = std::move(carry_);
  carry_.clear();
  run(rest, true);
  // An "&am" left at the very end is text after all and comes out as written.
  while (!pending_.empty())
    unpend();
}

std::string cut_text(std::string text, std::size_t limit) {
  if (text.size() <= limit)
    return text;
  // With a limit of 4, "abcé" has five bytes and byte 4 is the second half of "é", so `end` moves
  // to 3 and "abc" is left.
  std::size_t end = limit;
  // Step back over continuation bytes to the first byte of the character the limit splits.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  text.resize(end);
  return text;
}

std::expected<std::string, AppError> extract_document_text(const fs::path &path, ReadCost *cost) {
  std::expected<std::string, AppError> text;
  switch (text_route(last_name(path.native()))) {
  case TextRoute::None:
    return std::string();
  case TextRoute::Pdf:
    text = pdf_text(path, kTextLimit, cost ? &cost->read : nullptr);
    break;
  case TextRoute::Docx:
    text = docx_text(path, kTextLimit, cost);
    break;
  case TextRoute::Plain:
    text = plain_text(path, kTextLimit, cost);
    break;
  }
  if (!text)
    return text;
  return cut_text(std::move(*text));
}

} // namespace ozt::drive
