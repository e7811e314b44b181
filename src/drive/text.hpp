#pragma once

#include <cstddef>
#include <cstdint>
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

// The most bytes of "word/document.xml" inflated for one answer; a part of markup with next to no
// text past it is refused rather than read to its end.
inline constexpr std::uint64_t kDocxInflateLimit = std::uint64_t{64} << 20;

// The paragraphs of a DOCX document part: "</w:p>" to a line feed, "<w:tab/>" to a tab, markup
// dropped, then the five XML entities decoded in one pass.
std::string docx_plain_text(std::string_view document_xml);

// The same transforms over a part that arrives in pieces, so that it never has to be held whole.
// The text of the pieces fed so far grows in `text()`; `finish` ends the part.
class DocxTextStream {
public:
  void feed(std::string_view piece) { run(piece, false); }
  void finish();
  [[nodiscard]] const std::string &text() const { return text_; }
  [[nodiscard]] std::string take() && { return std::move(text_); }
  // The bytes held for the text and for what waits on the next piece.
  [[nodiscard]] std::size_t held() const {
    return text_.capacity() + joined_.capacity() + carry_.capacity() + pending_.capacity();
  }

private:
  void run(std::string_view piece, bool last);
  void markup(char c);
  void entity(char c);
  void unpend();

  std::string joined_;  // the carry and the next piece, read together
  std::string carry_;   // a piece's end that may begin "</w:p>" or "<w:tab/>"
  bool in_tag_ = false; // between a "<" and its ">"
  std::string pending_; // an "&" and what may still complete an entity reference
  std::string text_;
};

// What reading a document took: the bytes read (inflated out of a DOCX, or of a PDF child's
// output) and the most bytes a DOCX reading held at once.
struct ReadCost {
  std::uint64_t read = 0;
  std::size_t most_held = 0;
};

// The text cut to at most `limit` bytes on a character boundary.
std::string cut_text(std::string text, std::size_t limit = kTextLimit);

// The document's text by the route of its extension: PDF through the child extractor, DOCX from
// "word/document.xml", plain text with invalid UTF-8 replaced; the empty text for other kinds
// without opening the file. Failures are 0 "file". Only as much is read as the cut needs; `cost`,
// when given, learns what the reading took. Blocking.
[[nodiscard]] std::expected<std::string, base::AppError>
extract_document_text(const std::filesystem::path &path, ReadCost *cost = nullptr);

} // namespace ozt::drive
