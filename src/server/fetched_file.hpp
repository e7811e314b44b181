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
// as it arrives, so that it never sits whole in memory. Each piece reserves its room in the
// session's count (base::SessionFiles) before it is written: past the budget (the file's own, or
// what the session's files hold in all) the fetch stops with a clear error. A fetch asked before
// a sign-out keeps nothing after it. A file that is not kept, whole, is removed and its room
// given back when this goes. Runs on the fetching thread; blocks.
class FetchedFile {
public:
  // `generation`: the session files' generation when the fetch was asked.
  FetchedFile(base::FetchedFileBudget budget, std::string extension, std::uint64_t generation);
  ~FetchedFile();
  FetchedFile(const FetchedFile &) = delete;
  FetchedFile &operator=(const FetchedFile &) = delete;

  // Writes a piece, creating the file at the first; false once the fetch must stop, and
  // `failure` then says why ("too_large", "cache" for a full or unwritable directory, or
  // "signed_out" when the session it was asked in has ended).
  bool write(std::string_view piece);
  const std::optional<AppError> &failure() const { return failure_; }
  // Closes the file (created empty when no piece came) and answers its path; the file stays.
  [[nodiscard]] std::expected<std::filesystem::path, AppError> keep();

private:
  bool create();
  bool refuse(AppError why);

  base::FetchedFileBudget budget_;
  std::string extension_;
  std::uint64_t generation_;
  std::filesystem::path path_;
  std::optional<base::Fd> file_;
  std::uint64_t written_ = 0; // reserved in the session's count, all of it written
  bool kept_ = false;
  std::optional<AppError> failure_;
};

} // namespace ozt::server
