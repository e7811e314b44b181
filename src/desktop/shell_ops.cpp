/*
 * Keeps the table of shell operations by name, filled by registration and read by lookup, and
 * builds the replies they send.
 */
#include "desktop/shell_ops.hpp"

#include <map>

namespace ozt::desktop {
namespace {

std::map<std::string, ShellOp, std::less<>> &registry() {
  static std::map<std::string, ShellOp, std::less<>> ops; // main thread only
  return ops;
}

} // namespace

void register_shell_op(std::string name, ShellOp op) {
  registry()[std::move(name)] = std::move(op);
}

// The pointer survives later additions, but registering the same name again overwrites the
// operation it points to.
const ShellOp *find_shell_op(std::string_view name) {
  const auto &ops = registry();
  const auto it = ops.find(name);
  return it == ops.end() ? nullptr : &it->second;
}

base::Reply op_value(Json value) { return base::Reply{true, std::move(value)}; }
base::Reply op_failure(std::string text) { return base::Reply{false, Json(std::move(text))}; }

} // namespace ozt::desktop
