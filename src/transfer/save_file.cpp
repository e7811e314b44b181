#include "transfer/save_file.hpp"

#include "transfer/local_file.hpp"

namespace ozt::transfer {

app::CommandResult save_to_file(app::Shell &shell, Link &link, const std::string &path,
                                const std::filesystem::path &dest) {
  const auto answer = send_expecting_success(link, Request{"GET", path, {}, {}, {}});
  if (!answer)
    return std::unexpected(answer.error());
  if (answer->body_error)
    return std::unexpected(server::network_error(*answer->body_error));
  // Written on the task thread itself, as the download is already whole in memory.
  auto written = write_in_place(shell, dest, answer->body);
  if (!written)
    return std::unexpected(written.error());
  return nullptr;
}

} // namespace ozt::transfer
