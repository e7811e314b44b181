#pragma once

#include <string>
#include <vector>

namespace ozt::testing {

// A PDF of the given objects, numbered from 1 (the first must be the catalog), with a correct
// cross-reference table.
inline std::string pdf_of_objects(const std::vector<std::string> &objects) {
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t offset : offsets) {
    std::string digits = std::to_string(offset);
    pdf += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// A stream object of `content` with the given dictionary entries besides its length.
inline std::string pdf_stream(const std::string &dictionary, const std::string &content) {
  return "<< " + dictionary + " /Length " + std::to_string(content.size()) + " >>\nstream\n" +
         content + "\nendstream";
}

// The catalog, the page tree and the font that every PDF here starts with.
inline std::vector<std::string> pdf_head(const std::string &kids, std::size_t count) {
  return {"<< /Type /Catalog /Pages 2 0 R >>",
          "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>",
          "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
}

// A page of the page tree, drawn by `contents`, with the font and `resources`.
inline std::string pdf_page(const std::string &contents, const std::string &resources = "") {
  return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + contents +
         " /Resources << /Font << /F1 3 0 R >> " + resources + " >> >>";
}

// A small valid PDF with one page per text, each drawn in Helvetica, with a correct cross-reference
// table. Texts must be plain ASCII without parentheses or backslashes.
inline std::string make_pdf(const std::vector<std::string> &page_texts) {
  // 1: catalog, 2: pages, 3: font, then a page and its content stream per text.
  std::string kids;
  for (std::size_t i = 0; i < page_texts.size(); ++i)
    kids += std::to_string(4 + 2 * i) + " 0 R ";
  auto objects = pdf_head(kids, page_texts.size());
  for (std::size_t i = 0; i < page_texts.size(); ++i) {
    objects.push_back(pdf_page(std::to_string(5 + 2 * i) + " 0 R"));
    objects.push_back(pdf_stream("", "BT /F1 18 Tf 72 700 Td (" + page_texts[i] + ") Tj ET"));
  }
  return pdf_of_objects(objects);
}

// PDFs that cost a text extractor far more than their size.

// One page that draws form 0; form k draws form k+1 twice, and the last form draws a word: 2^depth
// words from a file of a few kilobytes.
inline std::string nested_forms_pdf(int depth) {
  auto objects = pdf_head("4 0 R", 1);
  std::string forms;
  for (int k = 0; k <= depth; ++k)
    forms += "/X" + std::to_string(k) + " " + std::to_string(6 + k) + " 0 R ";
  objects.push_back(pdf_page("5 0 R", "/XObject << " + forms + ">>"));
  objects.push_back(pdf_stream("", "/X0 Do"));
  for (int k = 0; k <= depth; ++k) {
    const std::string body =
        k == depth ? "BT /F1 10 Tf 72 700 Td (nested words here) Tj ET"
                   : "/X" + std::to_string(k + 1) + " Do /X" + std::to_string(k + 1) + " Do";
    objects.push_back(pdf_stream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources "
                                 "<< /Font << /F1 3 0 R >> /XObject << " +
                                     forms + ">> >>",
                                 body));
  }
  return pdf_of_objects(objects);
}

// `pages` pages that all show one content stream of `lines` lines of text.
inline std::string text_bomb_pdf(std::size_t pages, std::size_t lines) {
  std::string kids;
  for (std::size_t i = 0; i < pages; ++i)
    kids += std::to_string(5 + i) + " 0 R ";
  auto objects = pdf_head(kids, pages);
  std::string content = "BT /F1 2 Tf 10 780 Td 2 TL\n";
  for (std::size_t i = 0; i < lines; ++i)
    content += "(the same line of text shown again and again on every page) ' \n";
  content += "ET";
  objects.push_back(pdf_stream("", content));
  for (std::size_t i = 0; i < pages; ++i)
    objects.push_back(pdf_page("4 0 R"));
  return pdf_of_objects(objects);
}

} // namespace ozt::testing
