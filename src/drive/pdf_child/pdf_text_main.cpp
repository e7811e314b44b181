// brivel-ozt-pdf-text: prints the text of one PDF on standard output. The program runs it as a
// child so that a crash, an abort or a hang inside the PDF library ends this process alone.
// Exit 0: the text was written. Exit 10: the PDF could not be read (reason on standard error).
// Exit 11: the file could not be opened (the system's text on standard error).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#include "base/fd.hpp"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

namespace {

constexpr int kPdfError = 10;
constexpr int kIoError = 11;

// Whatever the library reported last, for the message when loading fails.
void keep_last(const std::string &message, void *closure) {
  *static_cast<std::string *>(closure) = message;
}

// Ends without running destructors or exit handlers: a library that left state behind cannot
// turn a finished extraction into a failure on the way out.
[[noreturn]] void finish(int status, const std::string &error = {}) {
  if (!error.empty())
    (void)ozt::base::write_all(2, error);
  ::_exit(status);
}

} // namespace

// Leak reports at exit would change the status the parent reads (sanitizer builds only).
extern "C" const char *__asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char **argv) {
  if (argc != 3 || std::strcmp(argv[1], "--") != 0)
    finish(2, "usage: brivel-ozt-pdf-text -- <file>");
  const std::string path = argv[2];
  if (FILE *probe = std::fopen(path.c_str(), "rb")) {
    std::fclose(probe);
  } else {
    const int error = errno;
    finish(kIoError,
           std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")");
  }

  std::string last_error;
  poppler::set_debug_error_function(keep_last, &last_error);
  std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path));
  if (!doc)
    finish(kPdfError, last_error.empty() ? "the file is not a readable PDF document" : last_error);
  if (doc->is_locked())
    finish(kPdfError, "the document is encrypted");

  const int pages = doc->pages();
  for (int i = 0; i < pages; ++i) {
    std::unique_ptr<poppler::page> page(doc->create_page(i));
    if (!page)
      continue;
    const poppler::byte_array utf8 = page->text().to_utf8();
    std::string text(utf8.begin(), utf8.end());
    if (!text.empty() && text.back() != '\n')
      text += '\n';
    if (auto written = ozt::base::write_all(1, text); !written)
      finish(kIoError, written.error().message());
  }
  finish(0);
}
