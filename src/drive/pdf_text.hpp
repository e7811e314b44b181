#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "base/app_error.hpp"

namespace ozt::drive {

// Where the PDF child program is and what it may take: the wall-clock limit (the child is killed
// past it), and the address space and processor time it runs under. A crafted page can make the
// PDF library take gigabytes or loop for ever; the limits end the child alone. Set from
// bench/pdf-child-limits.py: a whole 2,000-page text PDF (11 MB of text) takes 3.8 s of
// processor and 23 MiB of address space, a 300 MB scan 0.3 s and 20 MiB; the limits leave about
// ten times that room and four times that time (the 400,000-byte cut ends most children sooner).
struct PdfExtractor {
  std::filesystem::path program; // default: "brivel-ozt-pdf-text" beside our own executable
  std::chrono::milliseconds time_limit{30'000};
  std::uint64_t address_space = std::uint64_t{256} << 20; // not applied in sanitizer builds
  std::chrono::seconds cpu_time{15};
};

// How many children extract at once; the others wait their turn before their time starts.
inline constexpr std::ptrdiff_t kPdfChildren = 2;

// The extractor in use; tests point it at stand-ins and shorten the limit. Set it before any
// extraction starts.
PdfExtractor &pdf_extractor();

// The text of the PDF, extracted in a child process, with bytes that are not UTF-8 replaced. The
// child's output is read only until the text is longer than `enough` bytes; then the child is
// stopped and the text so far answered. `read`, when given, learns how many bytes of output were
// read. A failure the PDF library reports is 0 "file" "PDF error: ..." (or "IO error: ..." when
// the file cannot be opened); a child that crashes, aborts, exits oddly, passes its limits or
// outlives the time limit (it is killed) is "This PDF could not be read.". Blocking.
[[nodiscard]] std::expected<std::string, base::AppError>
pdf_text(const std::filesystem::path &path, std::size_t enough, std::uint64_t *read = nullptr);

} // namespace ozt::drive
