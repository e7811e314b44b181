#include "transfer/save_file.hpp"

#include "drive/regular_file.hpp"
#include "transfer/transfer.hpp"

namespace ozt::transfer {

base::CommandResult save_to_file(const drive::Scope &scope, Link &link, const std::string &path,
                                 const std::filesystem::path &dest) {
  // A sibling of `dest` is made at the first piece of a 2xx body and each piece is written to it
  // as it arrives, so the download never sits whole in memory; only a whole body is renamed over
  // `dest`, so a refusal or a body that breaks off leaves `dest` as it was.
  std::optional<drive::SiblingFile> file;
  std::optional<AppError> failure;
  const auto write = [&](std::string_view piece) -> std::expected<void, AppError> {
    if (!file) {
      auto opened = drive::SiblingFile::open(scope, dest, "file");
      if (!opened)
        return std::unexpected(opened.error());
      file.emplace(std::move(*opened));
    }
    if (auto written = base::write_all(file->fd(), piece); !written)
      return std::unexpected(file_error(written.error()));
    return {};
  };
  auto exchange = link.stream(Request{"GET", path, {}, {}, {}}, [&](std::string_view piece) {
    auto written = write(piece);
    if (!written)
      failure = written.error();
    return written.has_value();
  });
  if (!exchange)
    return std::unexpected(exchange.error());
  if (!*exchange)
    return std::unexpected(server::network_error(exchange->error()));
  if (failure)
    return std::unexpected(*failure);
  const auto &answer = **exchange;
  if (!answer.ok())
    return std::unexpected(server::server_error(answer));
  if (answer.body_error)
    return std::unexpected(server::network_error(*answer.body_error));
  if (auto written = write({}); !written) // an empty body still empties `dest`
    return std::unexpected(written.error());
  if (auto committed = file->commit(); !committed)
    return std::unexpected(committed.error());
  return nullptr;
}

} // namespace ozt::transfer
