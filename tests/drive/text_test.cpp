#include "drive/text.hpp"

#include <gtest/gtest.h>

#include <zip.h>

#include "drive/commands.hpp"
#include "drive/pdf_fixture.hpp"
#include "drive/pdf_text.hpp"
#include "drive/scope.hpp"
#include "drive/temp_tree.hpp"
#include "support/fake_shell.hpp"

namespace ozt::drive {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

// A zip archive holding the given entries, written with libzip.
void write_zip(const fs::path &path,
               const std::vector<std::pair<std::string, std::string>> &entries) {
  int error = 0;
  zip_t *archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const auto &[name, data] : entries) {
    zip_source_t *source = zip_source_buffer(archive, data.data(), data.size(), 0);
    ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
  }
  ASSERT_EQ(zip_close(archive), 0);
}

std::string paragraph(const std::string &runs) { return "<w:p>" + runs + "</w:p>"; }
std::string run(const std::string &text) { return "<w:r><w:t>" + text + "</w:t></w:r>"; }

TEST(TextRoute, PicksByTheLowerCasedExtension) {
  const struct {
    const char *name;
    TextRoute want;
  } cases[] = {
      {"Brief.PDF", TextRoute::Pdf},    {"a.docx", TextRoute::Docx},
      {"NOTES.TXT", TextRoute::Plain},  {"mail.eml", TextRoute::Plain},
      {"page.HTM", TextRoute::Plain},   {"data.json", TextRoute::Plain},
      {"archive.zip", TextRoute::None}, {"report.doc", TextRoute::None},
      {"README", TextRoute::None},      {".md", TextRoute::None},
      {"x.tar.txt", TextRoute::Plain},  {"x.PDF\xff", TextRoute::None},
  };
  for (const auto &c : cases)
    EXPECT_EQ(text_route(c.name), c.want) << c.name;
}

TEST(DocxPlainText, AppliesTheFourStepsInOrder) {
  const struct {
    std::string xml, want;
  } cases[] = {
      {paragraph(run("A") + "<w:tab/>" + run("B")), "A\tB\n"},
      {paragraph(run("one")) + paragraph(run("two")), "one\ntwo\n"},
      {run("&amp;lt; &lt;b&gt; &quot;q&quot; &apos;s&apos; &#169; &nbsp;"),
       "&lt; <b> \"q\" 's' &#169; &nbsp;"},
      {"a > b" + run("c"), "a  bc"}, // a stray ">" goes
      {run("kept") + "<w:t never closed", "kept"},
      {"<w:br/>x<w:tab />y", "xy"}, // other forms of breaks and tabs add nothing
  };
  for (const auto &c : cases)
    EXPECT_EQ(docx_plain_text(c.xml), c.want) << c.xml;
}

TEST(CutText, KeepsTheLongestWholeCharacterPrefix) {
  EXPECT_EQ(cut_text(std::string(400'001, 'a')).size(), 400'000u);
  EXPECT_EQ(cut_text(std::string(400'000, 'a')).size(), 400'000u);
  // "€" is three bytes; place it across the mark at each offset.
  for (std::size_t before : {399'998u, 399'999u}) {
    const std::string text = std::string(before, 'a') + "\xE2\x82\xAC" + "tail";
    EXPECT_EQ(cut_text(text), std::string(before, 'a')) << before;
  }
  EXPECT_EQ(cut_text(std::string(399'997, 'a') + "\xE2\x82\xAC" + "z").size(), 400'000u);
}

class ExtractText : public ::testing::Test {
protected:
  void TearDown() override { pdf_extractor() = saved_; }
  std::expected<std::string, app::AppError> extract(const std::string &rel) {
    return extract_document_text(tree / rel);
  }
  TempTree tree;
  PdfExtractor saved_ = pdf_extractor();
};

TEST_F(ExtractText, ReadsDocxParagraphs) {
  const std::string xml = "<?xml version=\"1.0\"?><w:document><w:body>" +
                          paragraph(run("A") + "<w:tab/>" + run("B")) +
                          paragraph(run("Second &amp; last")) + "</w:body></w:document>";
  write_zip(tree / "brief.docx", {{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", xml}});
  const auto text = extract("brief.docx");
  ASSERT_TRUE(text) << text.error().message;
  EXPECT_EQ(*text, "A\tB\nSecond & last\n");
}

TEST_F(ExtractText, WordsDocxFailuresAsFileErrors) {
  write_zip(tree / "no-body.docx", {{"word/Document.xml", "<w:p/>"}});
  tree.write("not-a-zip.docx", "plain words, no archive");
  write_zip(tree / "latin1.docx", {{"word/document.xml", "caf\xe9"}});
  const struct {
    const char *rel, *message;
  } cases[] = {
      {"no-body.docx", "specified file not found in archive"},
      {"not-a-zip.docx", "invalid Zip archive: Not a zip archive"},
      {"gone.docx", "No such file or directory (os error 2)"},
      {"latin1.docx", "stream did not contain valid UTF-8"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.rel);
    const auto text = extract(c.rel);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().status, 0);
    EXPECT_EQ(text.error().code, "file");
    EXPECT_EQ(text.error().message, c.message);
  }
}

TEST_F(ExtractText, ReadsPlainTextRepairedAndCut) {
  tree.write("notes.TXT", "caf\xe9 ok\xF0\x9F\x98");
  tree.write("page.html", "<b>kept</b>");
  tree.write("big.csv", std::string(400'001, 'x'));
  EXPECT_EQ(*extract("notes.TXT"), "caf\xEF\xBF\xBD ok\xEF\xBF\xBD");
  EXPECT_EQ(*extract("page.html"), "<b>kept</b>");
  EXPECT_EQ(extract("big.csv")->size(), 400'000u);
  const auto missing = extract("gone.md");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, "file");
  EXPECT_EQ(missing.error().message, "No such file or directory (os error 2)");
}

TEST_F(ExtractText, OtherKindsAreEmptyWithoutOpeningTheFile) {
  // None of these exist: opening any of them would fail.
  for (const char *rel : {"archive.zip", "report.doc", "README", ".md"}) {
    const auto text = extract(rel);
    ASSERT_TRUE(text) << rel;
    EXPECT_EQ(*text, "") << rel;
  }
}

TEST_F(ExtractText, ReadsAPdfInTheChildProgram) {
  tree.write("Brief.PDF", testing::make_pdf({"Hello from page one", "Page two says goodbye"}));
  const auto text = extract("Brief.PDF");
  ASSERT_TRUE(text) << text.error().message;
  EXPECT_NE(text->find("Hello from page one"), std::string::npos) << *text;
  EXPECT_NE(text->find("Page two says goodbye"), std::string::npos) << *text;
  EXPECT_LT(text->find("Hello"), text->find("goodbye"));
}

TEST_F(ExtractText, ADamagedPdfIsAFileErrorAndTheProcessGoesOn) {
  tree.write("damaged.pdf", "%PDF-1.4\n1 0 obj << /Type /Catalog broken");
  const auto text = extract("damaged.pdf");
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().code, "file");
  EXPECT_TRUE(text.error().message.starts_with("PDF error: ")) << text.error().message;
  const auto gone = extract("gone.pdf");
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error().message, "IO error: No such file or directory (os error 2)");
}

TEST_F(ExtractText, AChildThatCrashesHangsOrMisbehavesIsAnUnreadablePdf) {
  tree.write("x.pdf", testing::make_pdf({"fine"}));
  const struct {
    const char *name, *script;
  } cases[] = {
      {"aborts", "#!/bin/sh\nkill -ABRT $$\n"},
      {"segfaults", "#!/bin/sh\nkill -SEGV $$\n"},
      {"hangs", "#!/bin/sh\nexec sleep 30\n"},
      {"shuts its output, then hangs", "#!/bin/sh\nexec >&- 2>&- sleep 30\n"},
      {"odd exit", "#!/bin/sh\necho partial; exit 3\n"},
  };
  pdf_extractor().time_limit = std::chrono::milliseconds(300);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const auto program = tree.write(std::string("child-") + c.name, c.script);
    fs::permissions(program, fs::perms::owner_all);
    pdf_extractor().program = program;
    const auto started = std::chrono::steady_clock::now();
    const auto text = extract("x.pdf");
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().code, "file");
    EXPECT_EQ(text.error().message, "This PDF could not be read.");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  }
  pdf_extractor().program = tree / "no-such-program";
  EXPECT_EQ(extract("x.pdf").error().message, "This PDF could not be read.");
}

TEST(DriveTextCommand, ChecksThePathsThenAnswersTheText) {
  testing::FakeShell shell;
  TempTree tree;
  const auto root = tree.write("Smith/a.txt", "words").parent_path();
  EXPECT_EQ(drive_text(shell, root.native(), "a.txt").error().code, "not_chosen");
  shell.scope().allow_directory(root, true);
  EXPECT_EQ(drive_text(shell, root.native(), "../a.txt").error().code, "bad_path");
  const auto text = drive_text(shell, root.native(), "a.txt");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "words");
}

} // namespace
} // namespace ozt::drive
