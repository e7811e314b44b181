/*
 * Signs the user in through the web browser with an authorisation code and PKCE. auth_sign_in
 * opens a loopback listener, sends the browser to the address built by authorization_url, waits
 * for the callback, checks it, and trades its code for tokens that go into the session and
 * keychain. The listener has to come first, because its port is part of the redirect address. The
 * verifier, state and redirect address live in that one call and tie its steps together: the
 * callback must return the same state, and the token request repeats the same redirect address.
 */
#include "server/sign_in.hpp"

#include <fstream>
#include <future>
#include <memory>
#include <sys/utsname.h>

#include <openssl/sha.h>

#include "base/shell.hpp"
#include "base/task_error.hpp"
#include "server/keychain.hpp"
#include "server/origin.hpp"
#include "server/text.hpp"
#include "server/tokens.hpp"
#include "support/form.hpp"
#include "support/random_text.hpp"
#include "support/task_pool.hpp"
#include "support/utf8.hpp"

namespace ozt::server {
namespace {

// PRETTY_HOSTNAME of a machine-info file (shell-style assignments, values maybe quoted).
std::string pretty_hostname(const std::filesystem::path &file) {
  // A file that cannot be opened yields no lines, so the result is empty and device_name falls
  // back to the host name.
  std::ifstream in(file);
  std::string line, value;
  while (std::getline(in, line)) {
    const std::string_view key = "PRETTY_HOSTNAME=";
    if (!line.starts_with(key))
      continue;
    std::string_view raw(line);
    raw.remove_prefix(key.size());
    // A later assignment replaces an earlier one, as it would in a shell.
    value.clear();
    char quote = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      const char c = raw[i];
      // Quotes are dropped and a backslash takes the next character literally, except inside
      // single quotes: "Lab \"A\"" gives Lab "A". A backslash at the very end is kept.
      if (quote == 0 && (c == '"' || c == '\'')) {
        quote = c;
      } else if (quote != 0 && c == quote) {
        quote = 0;
      } else if (c == '\\' && quote != '\'' && i + 1 < raw.size()) {
        value += raw[++i];
      } else {
        value += c;
      }
    }
  }
  return value;
}

} // namespace

// Blocks until the launcher reports back, so it must not run on a thread that the report itself
// depends on. The callback may fire just once, since a promise takes one value.
std::expected<void, std::string> open_external(base::Shell &shell, const std::string &url) {
  // Shared: the launcher's watcher may answer after a caller that gave up would have gone.
  auto answered = std::make_shared<std::promise<std::expected<void, std::string>>>();
  auto answer = answered->get_future();
  shell.launch(url, [answered](std::expected<void, std::string> result) {
    answered->set_value(std::move(result));
  });
  return answer.get();
}

std::string browser_failure(std::string_view launcher_text) {
  // The launcher's own text names the whole authorisation address; the user needs the sentence
  // and at most the launcher's status, never the address.
  std::string text = "Your web browser could not be opened";
  for (const std::string_view ending : {"exited with status ", "ended by signal "}) {
    const auto at = launcher_text.rfind(ending);
    if (at == std::string_view::npos)
      continue;
    const auto number = launcher_text.substr(at + ending.size());
    // Digits must run to the end of the text, or the plain sentence is used. "... exited with
    // status 3" adds "(the launcher exited with status 3)".
    if (!number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos)
      text += " (the launcher " + std::string(ending) + std::string(number) + ")";
    break;
  }
  return text + ".";
}

std::string device_name(const std::filesystem::path &machine_info) {
  const auto pretty = support::repair_utf8(pretty_hostname(machine_info));
  // The trimmed text is a view into `pretty`, hence the copy. A name of nothing but spaces counts
  // as missing.
  if (const auto trimmed = trim_space(pretty); !trimmed.empty())
    return std::string(trimmed);
  utsname names{};
  if (::uname(&names) != 0)
    return {};
  std::string node = support::repair_utf8(names.nodename);
  // "lab.local" becomes "lab".
  if (node.size() >= 6 && node.ends_with(".local"))
    node.resize(node.size() - 6);
  return node;
}

// Encodes the raw digest bytes, not their hex form, as the "S256" method named in
// authorization_url requires. The hash covers the verifier text exactly as auth_sign_in later
// sends it.
std::string pkce_challenge(const std::string &verifier) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char *>(verifier.data()), verifier.size(), digest);
  return support::base64url(
      std::string_view(reinterpret_cast<const char *>(digest), sizeof digest));
}

std::string authorization_url(const std::string &origin, const std::string &challenge,
                              const std::string &redirect_uri, const std::string &state,
                              const std::string &device) {
  const std::pair<const char *, const std::string> pairs[] = {
      {"response_type", "code"},      {"client_id", "brivel-ozt-desktop"},
      {"code_challenge", challenge},  {"code_challenge_method", "S256"},
      {"redirect_uri", redirect_uri}, {"state", state},
      {"device_name", device},        {"platform", kPlatformName},
  };
  std::string url = origin + "/desktop/authorize";
  char separator = '?';
  // Values are encoded because the redirect address holds ':' and '/', and a device name can hold
  // spaces or '&'.
  for (const auto &[name, value] : pairs) {
    url += separator;
    url += support::percent_encode(name) + "=" + support::percent_encode(value);
    separator = '&';
  }
  return url;
}

base::CommandResult auth_sign_in(base::Shell &shell, AuthState &auth, Keychain &keychain,
                                 const std::string &server, const LoopbackLimits &limits,
                                 const std::string &caller) {
  const auto origin = server_origin(server);
  if (!origin)
    return std::unexpected(origin.error());
  const auto verifier = support::random_token(64);
  const auto state = support::random_token(16);

  auto listener = LoopbackListener::open();
  if (!listener)
    return std::unexpected(listener.error());
  const auto redirect_uri = "http://127.0.0.1:" + std::to_string(listener->port()) + "/callback";
  const auto url =
      authorization_url(*origin, pkce_challenge(verifier), redirect_uri, state, device_name());
  if (auto opened = open_external(shell, url); !opened)
    return std::unexpected(AppError::with_message(0, "browser", browser_failure(opened.error())));

  // The listener is moved into the task, which then owns it; the lambda is mutable so that it can
  // be moved on again. The result is nested: the outer failure is the task's, the inner one the
  // wait's own.
  auto waited = support::run_blocking([listener = std::move(*listener), limits]() mutable {
    return loopback_wait(std::move(listener), limits);
  });
  if (!waited)
    return std::unexpected(base::task_error("callback", waited.error()));
  if (!*waited)
    return std::unexpected(waited->error());
  const std::string &callback = **waited;
  // Done before the answer is checked, so the window comes forward for a failed sign-in too.
  // `caller` is copied because the task may run after this function has returned.
  if (!caller.empty()) // the shell outlives every task
    shell.run_on_main([&shell, caller] { shell.show_and_focus(caller); });

  // The state is checked first: an answer that is not ours says nothing, not even an error.
  if (query_value(callback, "state") != state)
    return std::unexpected(AppError::make(0, "state", "Sign-in didn't match. Try again."));
  // The service's error text becomes the error code, and a refusal by the user gets its own
  // sentence.
  if (const auto error = query_value(callback, "error"))
    return std::unexpected(AppError::make(
        403, *error, *error == "access_denied" ? "Sign-in was cancelled." : "Sign-in failed."));
  const auto code = query_value(callback, "code");
  if (!code)
    return std::unexpected(AppError::make(0, "callback", "No sign-in code came back."));

  Json body = Json::object();
  body["code"] = *code;
  // The browser was given just the hash; the verifier itself goes out here, to show that the code
  // is being redeemed by whoever began the sign-in.
  body["codeVerifier"] = verifier;
  body["grantType"] = "authorization_code";
  body["redirectUri"] = redirect_uri;
  const auto tokens = post_token(*origin, "/api/v1/auth/token", body);
  if (!tokens)
    return std::unexpected(tokens.error());

  // Locked this late so that the session stays free for others while the user is in the browser.
  // If storing fails, so does the sign-in.
  auto session = auth.lock();
  if (auto stored = store_session(session, keychain, *origin, *tokens); !stored)
    return std::unexpected(stored.error());
  return Json(nullptr);
}

} // namespace ozt::server
