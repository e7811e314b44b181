/*
 * Builds the record from `failure.text`, which needs the type the header only forward-declares.
 */
#include "base/task_error.hpp"

#include "support/task_pool.hpp"

namespace ozt::base {

AppError task_error(std::string_view code, const support::TaskFailure &failure) {
  return AppError::with_message(0, code, failure.text);
}

} // namespace ozt::base
