#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "base/call.hpp"
#include "base/shell.hpp"
#include "drive/scope.hpp"
#include "transfer/link.hpp"

namespace ozt::transfer {

using base::CommandResult;
using base::Shell;

// Chunks are at most 4 MiB; each is read from disk at its offset when it is sent.
inline constexpr std::uint64_t kChunkBytes = 4'194'304;
// The pause after each failed chunk attempt in a row, before the next try: 2 s after the first,
// doubling up to 16 s, 46 s in all. One failure more than it has pauses ends the upload.
inline constexpr std::array<std::chrono::seconds, 5> kRetryPauses{
    std::chrono::seconds(2), std::chrono::seconds(4), std::chrono::seconds(8),
    std::chrono::seconds(16), std::chrono::seconds(16)};
// Failed chunk attempts in a row that end an upload (the first try and five retries).
inline constexpr std::uint32_t kMaxFailedAttempts = kRetryPauses.size() + 1;

// The chunk bytes one upload may send, retries included and each attempt counted as a full chunk:
// every byte four times over and one full run of failed attempts. A service that keeps taking
// chunks but never holds the file cannot keep the upload sending past it.
constexpr std::uint64_t send_ceiling(std::uint64_t size) {
  return 4 * size + kMaxFailedAttempts * std::min(size, kChunkBytes);
}

// The payload of the "upload" event, members in this order.
struct UploadProgress {
  std::string id;
  std::string stage; // "hashing", "sending", "waiting", "finishing", "done"
  std::uint64_t sent = 0;
  std::uint64_t total = 0;

  [[nodiscard]] Json to_json() const;
};

// Emits "upload" to every window; a failure to emit is ignored. Any thread.
void emit_upload(Shell &shell, const UploadProgress &progress);

// The file's SHA-256 as 64 lower-case hex digits, read 1 MiB at a time exactly as the case-folder
// fingerprint is; or the system error. Blocking.
[[nodiscard]] std::expected<std::string, std::error_code>
hash_file(const std::filesystem::path &path);

// Exactly `length` bytes of the file from `offset`; a file that ends earlier is a "file" failure.
// Opens and closes the file on each call; only a regular file is read. Blocking.
[[nodiscard]] std::expected<std::string, AppError>
read_chunk(const std::filesystem::path &path, std::uint64_t offset, std::uint64_t length);

// What the upload sends once the file is checked and fingerprinted.
struct UploadJob {
  std::string id;        // the caller's upload id, echoed in every event
  std::string matter_id; // form-encoded into the uploads path
  std::filesystem::path path;
  std::uint64_t size = 0;
  std::string name;   // file_name_text of the path
  std::string sha256; // 64 lower-case hex digits
  Json fields;        // the completion body; top-level nulls of an object are dropped
  // Where the bytes are read: the descriptor the checks opened ("/proc/self/fd/<n>"), so that a
  // link swapped in at `path` later changes nothing; empty reads `path` itself.
  std::filesystem::path read_from;
};

// Starts the upload (or learns it is a duplicate), sends the chunks from the service's offset,
// rides out failed attempts with pauses of 2, 4, 8, 16 and 16 seconds, and completes it. A chunk
// answer that does not move the service's count forward from the answer before it counts as a
// failed attempt; a run of six that held such answers, or passing send_ceiling, ends the upload
// saying the server did not take it.
// Answers the completion's JSON or the duplicate record. Runs on a task thread; blocks.
[[nodiscard]] CommandResult send_upload(Shell &shell, const UploadJob &job, Link &link,
                                        Pause &pause);

// `upload_file`: checks the file (access, kind, at most 100 MiB), announces "hashing",
// fingerprints it on the blocking pool and sends it with `send_upload`. Runs on a task thread.
[[nodiscard]] CommandResult upload_file(Shell &shell, const drive::Scope &scope, Link &link,
                                        Pause &pause, const std::string &id,
                                        const std::string &matter_id, const std::string &file,
                                        const Json &fields);

} // namespace ozt::transfer
