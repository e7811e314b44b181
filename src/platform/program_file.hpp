#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace ozt::platform {

// The running program's file as it was at the first call. Call it at start: once an update
// has replaced the file, the process's own link names the deleted old one.
const std::filesystem::path &installed_program_path();

// The new program, written piece by piece as it arrives into a sibling of `target` named with
// the extension "partial" (made afresh, owner-only). Nothing is installed until `commit`; when
// this goes uncommitted, or any step fails, the sibling is removed and `target` is as it was.
class ReplacementFile {
public:
  [[nodiscard]] static std::expected<ReplacementFile, std::string>
  create(const std::filesystem::path &target);
  ReplacementFile(ReplacementFile &&other) noexcept;
  ReplacementFile &operator=(ReplacementFile &&) = delete;
  ~ReplacementFile();

  [[nodiscard]] std::expected<void, std::string> write(std::string_view piece);
  // Gives the file the target's permission bits (0755 for a new one), flushes it and renames it
  // over `target`.
  [[nodiscard]] std::expected<void, std::string> commit();

private:
  ReplacementFile(std::filesystem::path target, std::filesystem::path partial, int fd)
      : target_(std::move(target)), partial_(std::move(partial)), fd_(fd) {}
  std::unexpected<std::string> abandon(const std::string &what, int error);

  std::filesystem::path target_, partial_;
  int fd_ = -1; // -1 once committed, abandoned or moved from
};

} // namespace ozt::platform
