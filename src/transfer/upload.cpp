#include "transfer/upload.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "base/task_error.hpp"
#include "drive/access.hpp"
#include "drive/fingerprint.hpp"
#include "drive/posix_file.hpp"
#include "drive/regular_file.hpp"
#include "support/form.hpp"
#include "support/task_pool.hpp"
#include "transfer/local_file.hpp"
#include "transfer/transfer.hpp"

namespace ozt::transfer {
namespace {

bool is_success(std::uint16_t status) { return status >= 200 && status <= 299; }

// A member of an object, or null when the value is no object or has no such member.
Json member(const Json &value, const char *key) {
  if (value.is_object()) {
    const auto it = value.find(key);
    if (it != value.end())
      return *it;
  }
  return nullptr;
}

[[nodiscard]] std::optional<std::uint64_t> received_of(const Json &value) {
  const auto received = member(value, "received");
  if (received.is_number_unsigned())
    return received.get<std::uint64_t>();
  return std::nullopt;
}

// Drops the top-level null members of an object; anything else goes as it is.
Json completion_body(const Json &fields) {
  if (!fields.is_object())
    return fields;
  Json out = Json::object();
  for (const auto &[key, value] : fields.items())
    if (!value.is_null())
      out[key] = value;
  return out;
}

[[nodiscard]] AppError kept_dropping() {
  return AppError::make(0, "network",
                        "The connection kept dropping. The upload will resume when you retry.");
}

// The service answered, but never came to hold the file: the connection is not to blame.
[[nodiscard]] AppError not_taken() {
  return AppError::make(0, "network",
                        "The server didn't take the upload. It will resume from what the server "
                        "holds when you retry.");
}

[[nodiscard]] AppError file_failure(std::string text) {
  return AppError::with_message(0, "file", std::move(text));
}

// One upload in progress: what the service is believed to hold and how each stage is announced.
class Upload {
public:
  Upload(Shell &shell, const UploadJob &job, Link &link, Pause &pause)
      : shell_(shell), job_(job), link_(link), pause_(pause),
        uploads_path_("/api/v1/matters/" + support::percent_encode(job.matter_id) + "/uploads") {}

  [[nodiscard]] CommandResult run() {
    auto started = start();
    if (!started || duplicate_)
      return started;
    while (offset_ < job_.size) {
      auto sent = send_next_chunk();
      if (!sent)
        return std::unexpected(sent.error());
    }
    return complete();
  }

private:
  void report_upload_stage(const char *stage, std::uint64_t sent) {
    emit_upload(shell_, UploadProgress{job_.id, stage, sent, job_.size});
  }

  [[nodiscard]] CommandResult start() {
    Json body = Json::object();
    body["filename"] = job_.name;
    body["mimeType"] = std::string(mime_for_path());
    body["sha256"] = job_.sha256;
    body["size"] = job_.size;
    auto exchange = link_.send(json_request("POST", uploads_path_, body));
    if (!exchange)
      return std::unexpected(exchange.error());
    if (!*exchange)
      return std::unexpected(server::network_error(exchange->error()));
    const auto &answer = **exchange;
    if (answer.status == 409) {
      const auto refusal = answer_json_or_null(answer);
      const auto error = member(refusal, "error");
      const auto code = member(error, "code");
      if (code == "duplicate") {
        report_upload_stage("done", job_.size);
        duplicate_ = true;
        const auto of = member(refusal, "duplicateOf");
        Json out = Json::object();
        out["code"] = member(of, "code");
        out["duplicateOf"] = member(of, "id");
        return out;
      }
      const auto message = member(error, "message");
      return std::unexpected(AppError::with_message(
          409, code.is_string() ? code.get<std::string>() : "conflict",
          message.is_string() ? message.get<std::string>() : "The upload was refused."));
    }
    if (!is_success(answer.status))
      return std::unexpected(server::server_error(answer));
    auto decoded = answer_json(answer);
    if (!decoded)
      return std::unexpected(decoded.error());
    const auto upload_id = member(*decoded, "uploadId");
    if (!upload_id.is_string())
      return std::unexpected(AppError::make(0, "bad_response", "No upload id."));
    // The id is the service's own and goes into the path as it came.
    upload_path_ = uploads_path_ + "/" + upload_id.get<std::string>();
    offset_ = received_of(*decoded).value_or(0);
    return nullptr;
  }

  std::string_view mime_for_path() const { return mime_for(job_.path.native()); }

  // Moves the offset to what an answer says the service holds; answers whether that is more than
  // the answer before it said. Only that is progress: a service that lost chunks and says so gets
  // them again, while one that keeps or lowers its count earns a failed attempt (a service that
  // goes forward and back for ever is held by send_ceiling).
  bool move_to(std::uint64_t offset) {
    const bool forward = offset > offset_;
    offset_ = offset;
    if (!forward)
      answered_without_progress_ = true;
    return forward;
  }

  // One chunk attempt and what it means for the offset; fails only when the upload must end.
  [[nodiscard]] std::expected<void, AppError> send_next_chunk() {
    const auto length = std::min(job_.size - offset_, kChunkBytes);
    // Every attempt counts as a full chunk (the whole file when it is smaller), so that a service
    // cannot keep the upload sending short tails without end either.
    const auto charge = std::min(job_.size, kChunkBytes);
    // Every byte sent four times over: the service answers but does not come to hold the file.
    if (bytes_sent_ + charge > send_ceiling(job_.size))
      return std::unexpected(not_taken());
    report_upload_stage("sending", offset_);
    const auto &source = job_.read_from.empty() ? job_.path : job_.read_from;
    auto chunk = support::run_blocking([&] { return read_chunk(source, offset_, length); });
    if (!chunk)
      return std::unexpected(base::task_error("file", chunk.error()));
    if (!*chunk)
      return std::unexpected(chunk->error());
    Request put{"PUT", upload_path_ + "?offset=" + std::to_string(offset_), {}, {}, {}};
    put.headers.emplace_back("content-type", "application/octet-stream");
    put.body = std::move(**chunk);
    bytes_sent_ += charge;
    auto exchange = link_.send(std::move(put));
    if (!exchange)
      return std::unexpected(exchange.error());
    if (*exchange) {
      const auto &answer = **exchange;
      if (is_success(answer.status)) {
        if (move_to(received_of(answer_json_or_null(answer)).value_or(offset_ + length))) {
          failures_ = 0;
          answered_without_progress_ = false;
          return {};
        }
      } else if (answer.status == 409) {
        const auto current = received_of(member(answer_json_or_null(answer), "current"));
        if (!current)
          return std::unexpected(
              AppError::make(409, "conflict", "The upload got out of step. Retry it."));
        if (move_to(*current))
          return {};
      } else if (answer.status >= 400 && answer.status <= 499 && answer.status != 429) {
        return std::unexpected(server::server_error(answer));
      }
    }
    // No answer, 429, 5xx, any other status, or an answer that made no progress: a failed
    // attempt, so a service that never lets the upload advance cannot keep it sending.
    // A run that held answers without progress is the service's doing, not the connection's.
    if (++failures_ >= kMaxFailedAttempts)
      return std::unexpected(answered_without_progress_ ? not_taken() : kept_dropping());
    report_upload_stage("waiting", offset_);
    pause_.wait(kRetryPauses[failures_ - 1]);
    return reread_status();
  }

  // After a failed attempt the service says what it holds; when it cannot, the offset stays.
  [[nodiscard]] std::expected<void, AppError> reread_status() {
    auto exchange = link_.send(Request{"GET", upload_path_, {}, {}, {}});
    if (!exchange)
      return std::unexpected(exchange.error());
    // Only re-aligns: whether the service moved forward is judged by the next chunk's answer.
    if (*exchange)
      offset_ = received_of(answer_json_or_null(**exchange)).value_or(offset_);
    return {};
  }

  [[nodiscard]] CommandResult complete() {
    report_upload_stage("finishing", job_.size);
    const auto answer = send_expecting_success(
        link_, json_request("POST", upload_path_ + "/complete", completion_body(job_.fields)));
    if (!answer)
      return std::unexpected(answer.error());
    report_upload_stage("done", job_.size);
    auto decoded = answer_json(*answer);
    if (!decoded)
      return std::unexpected(decoded.error());
    return std::move(*decoded);
  }

  Shell &shell_;
  const UploadJob &job_;
  Link &link_;
  Pause &pause_;
  const std::string uploads_path_;
  std::string upload_path_;
  std::uint64_t offset_ = 0;     // what the last answer said the service holds
  std::uint64_t bytes_sent_ = 0; // chunk bytes sent, retries included, as send_ceiling counts them
  std::uint32_t failures_ = 0;
  // In the current run of failed attempts, an answer came that did not move the service forward.
  bool answered_without_progress_ = false;
  bool duplicate_ = false;
};

} // namespace

Json UploadProgress::to_json() const {
  Json out = Json::object();
  out["id"] = id;
  out["stage"] = stage;
  out["sent"] = sent;
  out["total"] = total;
  return out;
}

void emit_upload(Shell &shell, const UploadProgress &progress) {
  try {
    shell.emit_all("upload", progress.to_json());
  } catch (...) {
    // An event that cannot be delivered must not end the upload.
  }
}

std::expected<std::string, std::error_code> hash_file(const std::filesystem::path &path) {
  return drive::file_fingerprint(path);
}

std::expected<std::string, AppError> read_chunk(const std::filesystem::path &path,
                                                std::uint64_t offset, std::uint64_t length) {
  const auto opened = drive::open_regular_file(path);
  if (!opened)
    return std::unexpected(file_error(opened.error()));
  const drive::Fd &file = *opened;
  std::string buffer(length, '\0');
  std::uint64_t done = 0;
  while (done < length) {
    const auto got =
        ::pread(file.fd, buffer.data() + done, length - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR)
        continue;
      return std::unexpected(file_error(drive::last_error()));
    }
    if (got == 0)
      return std::unexpected(file_failure("The file ended before the chunk was read."));
    done += static_cast<std::uint64_t>(got);
  }
  return buffer;
}

CommandResult send_upload(Shell &shell, const UploadJob &job, Link &link, Pause &pause) {
  return Upload(shell, job, link, pause).run();
}

CommandResult upload_file(Shell &shell, const drive::Scope &scope, Link &link, Pause &pause,
                          const std::string &id, const std::string &matter_id,
                          const std::string &file, const Json &fields) {
  const auto path = drive::ensure_allowed(scope, file);
  if (!path)
    return std::unexpected(path.error());
  // Held for the whole upload: every read goes to the file checked here.
  const auto opened = drive::open_chosen_file(scope, *path, "file");
  if (!opened)
    return std::unexpected(opened.error());
  const auto source = drive::descriptor_path(opened->fd);
  const auto size = sendable_size(source, "Files over 100 MB can't be added.");
  if (!size)
    return std::unexpected(size.error());
  UploadJob job{id, matter_id, *path, *size, file_name_text(path->native()), {}, fields, source};
  emit_upload(shell, UploadProgress{id, "hashing", 0, *size});
  auto hash = support::run_blocking([&] { return hash_file(source); });
  if (!hash)
    return std::unexpected(base::task_error("file", hash.error()));
  if (!*hash)
    return std::unexpected(file_error(hash->error()));
  job.sha256 = std::move(**hash);
  return send_upload(shell, job, link, pause);
}

} // namespace ozt::transfer
