#include "transfer/save_file.hpp"

#include "transfer/local_file.hpp"

namespace ozt::transfer {

app::CommandResult save_to_file(Link &link, const std::string &path,
                                const std::filesystem::path &dest) {
  auto exchange = link.send(Request{"GET", path, {}, {}, {}});
  if (!exchange)
    return std::unexpected(exchange.error());
  if (!*exchange)
    return std::unexpected(network_failure(exchange->error()));
  const auto &answer = **exchange;
  if (answer.status < 200 || answer.status > 299)
    return std::unexpected(service_failure(answer));
  if (answer.body_failure)
    return std::unexpected(network_failure(*answer.body_failure));
  // Written on the task thread itself, as the download is already whole in memory.
  auto written = write_in_place(dest, answer.body);
  if (!written)
    return std::unexpected(written.error());
  return nullptr;
}

} // namespace ozt::transfer
