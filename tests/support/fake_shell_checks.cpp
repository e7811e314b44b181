#include <gtest/gtest.h>

#include "support/fake_shell.hpp"

namespace ozt::testing {
namespace {

// In the test program a window verb off the main thread fails the test instead of aborting.
const bool kInstalled = [] {
  FakeShell::wrong_thread = [](const char *verb) {
    ADD_FAILURE() << verb << " called off the main thread";
  };
  return true;
}();

} // namespace
} // namespace ozt::testing
