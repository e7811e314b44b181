#pragma once

#include <string_view>

#include "base/app_error.hpp"

namespace ozt::support {
struct TaskFailure;
}

namespace ozt::base {

// The error record of a blocking task that could not start or ended in an exception: status 0,
// the command's `code`, and the pool's own text as the message.
[[nodiscard]] AppError task_error(std::string_view code, const support::TaskFailure &failure);

} // namespace ozt::base
