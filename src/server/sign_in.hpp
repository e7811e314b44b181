#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/call.hpp"
#include "server/auth_state.hpp"
#include "server/http.hpp"
#include "server/keychain.hpp"
#include "server/loopback.hpp"

namespace ozt::base {
class Shell;
}

namespace ozt::server {

// `open_external`: hands a web address to the system launcher and waits for its answer, which
// comes while a browser it started still runs. Failure: the launcher's text. Not the main thread.
[[nodiscard]] std::expected<void, std::string> open_external(base::Shell &shell,
                                                             const std::string &url);

// The sign-in's text for a launcher that failed: a sentence for the user and at most the
// launcher's status or signal, never the address it was handed.
[[nodiscard]] std::string browser_failure(std::string_view launcher_text);

// The computer's name for the service's device list: the pretty host name when the machine-info
// file sets one, else the node name less a trailing ".local" (which may leave it empty).
[[nodiscard]] std::string
device_name(const std::filesystem::path &machine_info = "/etc/machine-info");

// The PKCE S256 challenge: base64url of SHA-256 of the verifier's characters.
[[nodiscard]] std::string pkce_challenge(const std::string &verifier);

// The service's authorisation page with its eight query pairs, form-encoded, in order.
[[nodiscard]] std::string authorization_url(const std::string &origin, const std::string &challenge,
                                            const std::string &redirect_uri,
                                            const std::string &state, const std::string &device);

// `auth_sign_in`: the browser sign-in with PKCE and a loopback callback, then the token
// exchange and the stored session. Runs as a task; the wait runs on the blocking pool and the
// session lock is taken only to store the result, so a failure leaves the session as it was.
// The callback is awaited within `limits` (the program's are LoopbackLimits{}; tests shorten
// them). When the browser comes back, the window `caller` (the one that asked, if any) is brought
// to the front, since the user is still looking at the browser.
[[nodiscard]] base::CommandResult auth_sign_in(base::Shell &shell, AuthState &auth,
                                               Keychain &keychain, const std::string &server,
                                               const LoopbackLimits &limits,
                                               const std::string &caller = "");

} // namespace ozt::server
