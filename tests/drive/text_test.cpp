/*
 * Checks how documents become plain text: the route chosen by extension, the stripping of DOCX
 * markup, the cut at 400,000 bytes and the reading of PDFs in a child program. The text functions
 * are tested on strings, while the ExtractText tests write files into a temporary tree and read
 * them through extract_document_text. Huge archive parts are generated piece by piece as libzip
 * asks for them. PDF tests change settings that pdf_extractor() shares across the process, so
 * these are set before extracting and put back after each test.
 */
#include "drive/text.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <sys/resource.h>
#include <thread>

#include <zip.h>

#include "drive/commands.hpp"
#include "drive/pdf_fixture.hpp"
#include "drive/pdf_text.hpp"
#include "drive/scope.hpp"
#include "drive/temp_tree.hpp"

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
    // The last argument, 0, leaves the bytes with the caller. libzip neither copies nor frees them
    // and reads them at zip_close, so the entries must stay alive until then.
    zip_source_t *source = zip_source_buffer(archive, data.data(), data.size(), 0);
    ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
  }
  ASSERT_EQ(zip_close(archive), 0);
}

// A document part of `size` bytes made of `unit` repeated between a head and a tail, handed to
// libzip piece by piece: the archive can inflate to far more than the test ever holds.
struct RepeatedPart {
  std::string head, unit, tail;
  std::uint64_t size = 0;
  // Read position, moved on by READ and put back to 0 by OPEN, so the part can be read again from
  // the start.
  std::uint64_t at = 0;

  RepeatedPart(std::string h, std::string u, std::string t, std::uint64_t at_least)
      : head(std::move(h)), unit(std::move(u)), tail(std::move(t)) {
    // Rounds up, so the repeats alone reach at_least: 10 bytes wanted of a 4-byte unit give (10 +
    // 3) / 4 = 3 units, 12 bytes. The unit must not be empty, as its length is the divisor.
    const std::uint64_t units = (at_least + unit.size() - 1) / unit.size();
    size = head.size() + units * unit.size() + tail.size();
  }
  // Works out the byte at offset i from the three strings. With a 2-byte head, a 4-byte unit and i
  // = 7 inside the repeats, it gives unit[(7 - 2) % 4], which is unit[1]. The caller must keep i
  // below size.
  char byte(std::uint64_t i) const {
    if (i < head.size())
      return head[i];
    if (i >= size - tail.size())
      return tail[i - (size - tail.size())];
    return unit[(i - head.size()) % unit.size()];
  }
  // libzip calls this with one command at a time, and state is the pointer given to
  // zip_source_function. A negative result means failure; READ, STAT and ERROR return the number
  // of bytes they wrote to data.
  static zip_int64_t callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t cmd) {
    auto *part = static_cast<RepeatedPart *>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
      part->at = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      auto *out = static_cast<char *>(data);
      // Once the part is used up n is 0, which tells libzip that the data has ended.
      const std::uint64_t n = std::min<std::uint64_t>(length, part->size - part->at);
      for (std::uint64_t i = 0; i < n; ++i)
        out[i] = part->byte(part->at + i);
      part->at += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_STAT: {
      auto *st = static_cast<zip_stat_t *>(data);
      zip_stat_init(st);
      st->size = part->size;
      // libzip relies only on fields flagged in valid, so the size counts only with this bit set.
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: {
      auto *codes = static_cast<int *>(data);
      codes[0] = codes[1] = 0;
      return 2 * sizeof(int);
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      return -1;
    }
  }
};

// A DOCX whose "word/document.xml" is `part`, deflated as hard as libzip can.
void write_docx_bomb(const fs::path &path, RepeatedPart &part) {
  int error = 0;
  zip_t *archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  // The source keeps the pointer to part and asks for data inside zip_close, so part must outlive
  // that call.
  zip_source_t *source = zip_source_function(archive, &RepeatedPart::callback, &part);
  ASSERT_NE(source, nullptr);
  const zip_int64_t index = zip_file_add(archive, "word/document.xml", source, 0);
  ASSERT_GE(index, 0);
  ASSERT_EQ(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9),
            0);
  ASSERT_EQ(zip_close(archive), 0);
}

std::string paragraph(const std::string &runs) { return "<w:p>" + runs + "</w:p>"; }
std::string run(const std::string &text) { return "<w:r><w:t>" + text + "</w:t></w:r>"; }

// Only what follows the last dot counts, so "x.tar.txt" is plain text. A leading dot alone starts
// no extension, and a stray byte after "PDF" makes a different, unknown one.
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

// Tabs and paragraph ends become characters before the remaining tags go, and entities are decoded
// after that, so a decoded "<b>" survives. "&amp;lt;" ends as "&lt;" and not "<", since a decoded
// ampersand must not start a second entity.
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

TEST(DocxTextStream, GivesTheWholeTextWhereverThePartIsSplit) {
  // Holds the hard places for a split: broken entities next to whole ones, and "<w:ta" running
  // into "<w:p>", which is dropped as one tag up to the first ">". The closing "&am" could still
  // grow into "&amp;", so it is settled only at finish().
  const std::string xml = paragraph(run("a &amp;lt; b") + "<w:tab/>" + run("&quo&quot;&&amp;")) +
                          "x > y<w:ta" + paragraph(run("&apos;")) + "&am";
  const std::string whole = docx_plain_text(xml);
  EXPECT_EQ(whole, "a &lt; b\t&quo\"&&\nx  y'\n&am");
  for (std::size_t split = 0; split <= xml.size(); ++split) {
    DocxTextStream stream;
    stream.feed(std::string_view(xml).substr(0, split));
    stream.feed(std::string_view(xml).substr(split));
    stream.finish();
    EXPECT_EQ(stream.text(), whole) << split;
  }
  DocxTextStream bytewise;
  for (const char c : xml)
    bytewise.feed(std::string_view(&c, 1));
  bytewise.finish();
  EXPECT_EQ(bytewise.text(), whole);
}

TEST(CutText, KeepsTheLongestWholeCharacterPrefix) {
  EXPECT_EQ(cut_text(std::string(400'001, 'a')).size(), 400'000u);
  EXPECT_EQ(cut_text(std::string(400'000, 'a')).size(), 400'000u);
  // "€" is three bytes; place it across the mark at each offset.
  for (std::size_t before : {399'998u, 399'999u}) {
    // After 399,998 letters the character would end at byte 400,001, past the limit, so it is
    // dropped whole and the result is shorter than the limit.
    const std::string text = std::string(before, 'a') + "\xE2\x82\xAC" + "tail";
    EXPECT_EQ(cut_text(text), std::string(before, 'a')) << before;
  }
  // Here 399,997 + 3 is exactly 400,000, so the character stays and the "z" goes.
  EXPECT_EQ(cut_text(std::string(399'997, 'a') + "\xE2\x82\xAC" + "z").size(), 400'000u);
}

class ExtractText : public ::testing::Test {
protected:
  // Runs even after a failed ASSERT, so a changed program or limit does not reach later tests in
  // the same process.
  void TearDown() override { pdf_extractor() = saved_; }
  std::expected<std::string, base::AppError> extract(const std::string &rel) {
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

// Entry names are matched with case, so "word/Document.xml" counts as absent. Bytes that are not
// UTF-8 make a DOCX fail, while plain text has them repaired.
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

// Small archives that inflate to 1 GiB: the text is read only as far as the cut, and a part of
// markup alone is given up past a bound, holding little either way.
TEST_F(ExtractText, ADocxThatInflatesToAGibibyteIsReadInBoundedMemory) {
  constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
  // Each unit is 233 bytes of XML for 201 of text, 200 letters and a newline. A cut at 400,000 is
  // thus reached after about 464,000 bytes, well within the 4 MiB checked below.
  RepeatedPart words("<w:document><w:body>", paragraph(run(std::string(200, 'A'))),
                     "</w:body></w:document>", kGiB);
  // Markup without text never reaches the cut, so the bound on inflated bytes has to end the
  // reading.
  RepeatedPart markup("<w:document><w:body>", "<w:r><w:rPr/></w:r>", "</w:body></w:document>",
                      kGiB);
  write_docx_bomb(tree / "words.docx", words);
  write_docx_bomb(tree / "markup.docx", markup);
  for (const char *name : {"words.docx", "markup.docx"}) {
    // Checks the fixtures themselves: a small file whose part is recorded as at least 1 GiB.
    // Without that the bounds below would prove little.
    EXPECT_LT(fs::file_size(tree / name), std::uintmax_t{4} << 20) << name;
    int error = 0;
    zip_t *archive = zip_open((tree / name).c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    zip_stat_t st;
    ASSERT_EQ(zip_stat(archive, "word/document.xml", 0, &st), 0);
    EXPECT_GE(st.size, kGiB) << name;
    zip_discard(archive);
  }

  ReadCost cost;
  const auto text = extract_document_text(tree / "words.docx", &cost);
  ASSERT_TRUE(text) << text.error().message;
  EXPECT_EQ(text->size(), kTextLimit);
  EXPECT_EQ(text->substr(0, 201), std::string(200, 'A') + "\n");
  EXPECT_LT(cost.read, std::uint64_t{4} << 20);
  EXPECT_LT(cost.most_held, std::size_t{4} << 20);

  ReadCost markup_cost;
  const auto refused = extract_document_text(tree / "markup.docx", &markup_cost);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, "file");
  EXPECT_EQ(refused.error().message, "The document is too large to read.");
  EXPECT_LE(markup_cost.read, kDocxInflateLimit + (std::uint64_t{1} << 20));
  EXPECT_LT(markup_cost.most_held, std::size_t{4} << 20);
}

TEST_F(ExtractText, ReadsPlainTextRepairedAndCut) {
  // The lone \xe9 gives one replacement character, and so do the three bytes of the unfinished
  // four-byte character together.
  tree.write("notes.TXT", "caf\xe9 ok\xF0\x9F\x98");
  tree.write("page.html", "<b>kept</b>");
  tree.write("big.csv", std::string(400'001, 'x'));
  EXPECT_EQ(*extract("notes.TXT"), "caf\xEF\xBF\xBD ok\xEF\xBF\xBD");
  EXPECT_EQ(*extract("page.html"), "<b>kept</b>");
  EXPECT_EQ(extract("big.csv")->size(), 400'000u);
  const auto huge = tree.write("huge.txt");
  // Grows the file to 1 GiB of zero bytes without the test writing them. NUL is valid UTF-8, so
  // these bytes count as text and fill the result up to the cut.
  fs::resize_file(huge, std::uintmax_t{1} << 30);
  ReadCost cost;
  EXPECT_EQ(extract_document_text(huge, &cost)->size(), 400'000u);
  EXPECT_LT(cost.read, std::uint64_t{1} << 20) << "read only as far as the cut";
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
  // With exec, sleep takes the shell's place, so stopping the child stops the sleep too. The
  // script that closes its output gives end of file while it still runs, so the time limit must
  // also cover the wait for its exit. The last one prints text before it fails, and that text must
  // not be returned.
  const struct {
    const char *name, *script;
  } cases[] = {
      {"aborts", "#!/bin/sh\nkill -ABRT $$\n"},
      {"segfaults", "#!/bin/sh\nkill -SEGV $$\n"},
      {"hangs", "#!/bin/sh\nexec sleep 30\n"},
      {"shuts its output, then hangs", "#!/bin/sh\nexec >&- 2>&- sleep 30\n"},
      {"odd exit", "#!/bin/sh\necho partial; exit 3\n"},
  };
  // The sleeping scripts would take 30 seconds, so an answer within 10 shows that this limit ended
  // the wait.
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

// The largest resident size of any child this test has waited for, in bytes.
std::uint64_t largest_child() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  // Linux gives ru_maxrss in units of 1024 bytes. For children it is a maximum over the whole
  // process that never falls, so children of earlier tests run in the same process count too.
  return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
}

// Pages that would take the PDF library gigabytes end in the child's address-space limit, and
// only the child: the answer is the unreadable PDF's.
TEST_F(ExtractText, APdfThatWouldTakeGigabytesEndsInTheChildsLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's reservations leave no room for an address-space limit";
#endif
  pdf_extractor().address_space = std::uint64_t{384} << 20;
  // Long, so that memory runs out first: a timeout would give the same message and hide which
  // limit took effect.
  pdf_extractor().time_limit = std::chrono::minutes(4);
  tree.write("fine.pdf", testing::make_pdf({"A page that fits"}));
  const auto fine = extract("fine.pdf"); // the limit leaves room for an ordinary document
  ASSERT_TRUE(fine) << fine.error().message;
  EXPECT_NE(fine->find("A page that fits"), std::string::npos);
  tree.write("nested.pdf", testing::nested_forms_pdf(24));
  EXPECT_LT(fs::file_size(tree / "nested.pdf"), 16'384u);
  for (const char *name : {"nested.pdf"}) {
    SCOPED_TRACE(name);
    const auto text = extract(name);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().message, "This PDF could not be read.");
    EXPECT_LE(largest_child(), pdf_extractor().address_space);
  }
}

TEST_F(ExtractText, APdfOfEndlessTextIsReadOnlyAsFarAsTheCut) {
  tree.write("bomb.pdf", testing::text_bomb_pdf(3'000, 300));
  EXPECT_LT(fs::file_size(tree / "bomb.pdf"), 512u << 10);
  ReadCost cost;
  const auto text = extract_document_text(tree / "bomb.pdf", &cost);
  ASSERT_TRUE(text) << text.error().message;
  EXPECT_EQ(text->size(), kTextLimit);
  EXPECT_TRUE(text->starts_with("the same line of text")) << text->substr(0, 80);
  EXPECT_LT(cost.read, kTextLimit + (std::uint64_t{1} << 20));
}

TEST_F(ExtractText, AChildThatSpinsEndsInItsProcessorLimit) {
  tree.write("x.pdf", testing::make_pdf({"fine"}));
  // The loop uses processor time without pause, which is what cpu_time limits. A sleeping child
  // uses almost none, so time_limit has to end that one.
  const auto program = tree.write("child-spins", "#!/bin/sh\nwhile :; do :; done\n");
  fs::permissions(program, fs::perms::owner_all);
  pdf_extractor().program = program;
  pdf_extractor().cpu_time = std::chrono::seconds(1);
  pdf_extractor().time_limit = std::chrono::hours(1); // the test's own time limit would end first
  const auto text = extract("x.pdf");
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().message, "This PDF could not be read.");
}

TEST_F(ExtractText, OnlyAFewChildrenRunAtOnceAndTheRestWaitTheirTurn) {
  tree.write("x.pdf", testing::make_pdf({"fine"}));
  const auto runs = tree.mkdir("runs");
  // Each child makes its own directory before counting and removes it before it ends, so a count
  // includes the child itself and never exceeds the number alive. The sleep gives other children
  // time to overlap.
  const auto program = tree.write(
      "child-counts", "#!/bin/sh\nmkdir " + runs.native() + "/run.$$\nls " + runs.native() +
                          " | grep -c '^run' >> " + (tree / "counts").native() +
                          "\nsleep 0.3\nrmdir " + runs.native() + "/run.$$\necho done\n");
  fs::permissions(program, fs::perms::owner_all);
  pdf_extractor().program = program;
  std::vector<std::thread> threads;
  std::atomic<int> answered{0};
  for (int i = 0; i < 6; ++i)
    threads.emplace_back([&] {
      const auto text = extract("x.pdf");
      if (text && *text == "done\n")
        ++answered;
    });
  for (auto &t : threads)
    t.join();
  // Six full answers mean that calls beyond the limit waited and did not fail.
  EXPECT_EQ(answered, 6);
  std::istringstream counts(testing::read_all(tree / "counts"));
  int most = 0, seen = 0;
  for (int n = 0; counts >> n; ++seen)
    most = std::max(most, n);
  EXPECT_EQ(seen, 6);
  EXPECT_LE(most, kPdfChildren);
}

// The folder is refused until the scope allows it, and ".." is refused even under an allowed
// folder, so passing one check does not excuse the other.
TEST(DriveTextCommand, ChecksThePathsThenAnswersTheText) {
  Scope scope;
  TempTree tree;
  const auto root = tree.write("Smith/a.txt", "words").parent_path();
  EXPECT_EQ(drive_text(scope, root.native(), "a.txt").error().code, "not_chosen");
  scope.allow_directory(root, true);
  EXPECT_EQ(drive_text(scope, root.native(), "../a.txt").error().code, "bad_path");
  const auto text = drive_text(scope, root.native(), "a.txt");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "words");
}

} // namespace
} // namespace ozt::drive
