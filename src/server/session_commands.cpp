/*
 * Brings a session back from its stored refresh token, and ends one on request or after idling.
 * Both endings go through revoke_and_clear. Restoring and ending each drop the pages read ahead,
 * then take the session lock and hold it through their network call, so no other holder of the
 * lock sees the session half changed.
 */
#include "server/session_commands.hpp"

#include <utility>

#include "base/session_dir.hpp"
#include "base/shell.hpp"
#include "server/commands.hpp"
#include "server/http.hpp"
#include "server/origin.hpp"
#include "server/tokens.hpp"

namespace ozt::server {

void revoke_and_clear(AuthState &auth, Keychain &keychain) {
  auth.read_ahead().drop();
  auto session = auth.lock();
  // The name is taken out of the session but kept here, since the keychain lookup, the request and
  // the deletion below need it.
  const std::string server = std::exchange(session->server, std::string());
  session->access.reset();
  base::remove_session_temp_dir();
  if (server.empty())
    return;
  // A failed read and a missing item both skip the request, yet the deletion below still runs.
  if (const auto stored = keychain_read(keychain, server); stored && *stored) {
    Json body = Json::object();
    body["refreshToken"] = **stored;
    HttpRequest request;
    request.method = "POST";
    request.url = server + "/api/v1/auth/revoke";
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = encode_json(body);
    request.same_origin_redirects = true;
    (void)http_client().send(
        request); // best effort: signing out never waits on the answer's meaning
  }
  keychain_delete(keychain, server);
}

CommandResult auth_restore(AuthState &auth, Keychain &keychain, const std::string &server) {
  const auto origin = server_origin(server);
  if (!origin)
    return std::unexpected(origin.error());
  const auto stored = keychain_read(keychain, *origin);
  if (!stored)
    return std::unexpected(stored.error());
  // Nothing stored is an answer, not an error, and leaves the current session untouched.
  if (!*stored)
    return Json(false);
  auth.read_ahead().drop();
  auto session = auth.lock();
  // A token cached for another server must never be sent to this one, even when the refresh
  // below fails and leaves the session naming this server.
  if (session->server != *origin)
    session->access.reset();
  session->server = *origin;
  if (auto refreshed = refresh_session(session, keychain, *origin); !refreshed) {
    // A refresh that finds the user signed out also answers false; other failures are passed on.
    if (refreshed.error().code == "signed_out")
      return Json(false);
    return std::unexpected(refreshed.error());
  }
  return Json(true);
}

CommandResult auth_sign_out(AuthState &auth, Keychain &keychain) {
  revoke_and_clear(auth, keychain);
  return Json(nullptr);
}

CommandResult lock_idle(Shell &shell, AuthState &auth, Keychain &keychain) {
  revoke_and_clear(auth, keychain);
  // Queued after the session is emptied, so the event cannot announce a sign-out still to come.
  // `shell` is held by reference and must outlive the task.
  shell.run_on_main([&shell] {
    for (const auto &label : shell.window_labels())
      if (label != "main")
        shell.request_close(label, base::CloseCause::SignOut);
    if (!shell.has_window("main"))
      return;
    shell.show_and_focus("main");
    shell.emit_all("signed-out-idle", Json(nullptr));
  });
  return Json(nullptr);
}

} // namespace ozt::server
