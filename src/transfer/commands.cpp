#include "transfer/commands.hpp"

#include "app/unavailable.hpp"

namespace ozt::transfer {

using app::unavailable;

CommandResult api_upload(Shell &, const std::string &, const std::string &, const std::string &,
                         const Json &) {
  return unavailable();
}
CommandResult api_multipart(Shell &, const std::string &, const std::string &,
                            const std::string &) {
  return unavailable();
}
CommandResult api_save_file(Shell &, const std::string &, const std::string &) {
  return unavailable();
}
CommandResult api_stream(Shell &, const std::string &, const std::string &, const Json &) {
  return unavailable();
}

} // namespace ozt::transfer
