#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/app_error.hpp"
#include "base/context.hpp"
#include "base/fd.hpp"

namespace ozt::server {

using base::AppError;

// One body fetched for the page, written into a new file of the session directory piece by piece
// as it arrives, so that it never sits whole in memory. Past the budget (the file's own, or what
// the session directory holds in all) the fetch stops with a clear error; a file that is not
// kept, whole, is removed when this goes. Runs on the fetching thread; blocks.
class FetchedFile {
public:
  FetchedFile(base::FetchedFileBudget budget, std::string extension);
  ~FetchedFile();
  FetchedFile(const FetchedFile &) = delete;
  FetchedFile &operator=(const FetchedFile &) = delete;

  // Writes a piece, creating the file at the first; false once the fetch must stop, and
  // `failure` then says why ("too_large", or "cache" for a full or unwritable directory).
  bool write(std::string_view piece);
  const std::optional<AppError> &failure() const { return failure_; }
  // Closes the file (created empty when no piece came) and answers its path; the file stays.
  [[nodiscard]] std::expected<std::filesystem::path, AppError> keep();

private:
  bool create();
  bool refuse(AppError why);
  void settle(); // takes this file's bytes out of the ones still being written

  base::FetchedFileBudget budget_;
  std::string extension_;
  std::filesystem::path path_;
  std::optional<base::Fd> file_;
  std::uint64_t written_ = 0;
  std::uint64_t others_ = 0; // what the directory held besides the fetches under way
  bool kept_ = false;
  std::optional<AppError> failure_;
};

} // namespace ozt::server
