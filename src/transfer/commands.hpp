#pragma once

#include <string>

#include "base/call.hpp"
#include "base/shell.hpp"

namespace ozt::transfer {

using app::CommandResult;
using app::Shell;

// Tasks.
CommandResult api_upload(Shell &shell, const std::string &id, const std::string &matter_id,
                         const std::string &file, const Json &fields);
CommandResult api_multipart(Shell &shell, const std::string &path, const std::string &file,
                            const std::string &field);
CommandResult api_save_file(Shell &shell, const std::string &path, const std::string &dest);
CommandResult api_stream(Shell &shell, const std::string &id, const std::string &path,
                         const Json &body);

} // namespace ozt::transfer
