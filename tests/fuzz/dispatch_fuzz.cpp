// Fuzzes (name, JSON arguments) through the dispatcher: whatever arrives, no crash, and every
// call that names a command is answered exactly once.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/dispatch.hpp"
#include "support/bounded_json.hpp"
#include "support/fake_shell.hpp"
#include "support/test_services.hpp"

using ozt::Json;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string input(reinterpret_cast<const char *>(data), size);
  const auto newline = input.find('\n');
  const std::string name = input.substr(0, newline);
  const std::string text = newline == std::string::npos ? "" : input.substr(newline + 1);
  // The sign-in waits minutes for a browser that never comes; everything else answers promptly.
  if (name == "auth_sign_in")
    return 0;
  // Read as the bridge reads the page's messages: nothing nests deeper than it lets through.
  const auto parsed = ozt::support::parse_bounded_json(text, ozt::support::kMaxJsonDepth);
  const bool raw = !parsed;
  Json args = raw ? Json::object() : Json(*parsed);

  // Windows, scope and session live across inputs, as in a session.
  static ozt::testing::FakeShell shell;
  static ozt::testing::TestServices services;
  ozt::testing::Answers answers;
  ozt::base::Call call{name, args, raw, "main", answers.sink()};
  const bool handled = ozt::app::dispatch_command(shell, services, std::move(call));
  if (handled != ozt::app::is_command(name))
    std::abort();
  if (!handled)
    return 0;
  if (!answers.wait(1, std::chrono::seconds(30)))
    std::abort(); // never answered
  if (answers.size() != 1)
    std::abort(); // answered twice
  return 0;
}
