#include "app/setup.hpp"

namespace ozt::app {

// TODO: the setup steps arrive with the menu and updater work; until then setup does nothing.
std::expected<void, std::string> setup_app(Shell &) { return {}; }

} // namespace ozt::app
