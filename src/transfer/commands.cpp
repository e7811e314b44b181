/*
 * Runs the service commands that upload, post, save or stream, each as one call that returns its
 * result or the first failure. Where the caller supplies a service path, api_path_check comes
 * first; a local file named alongside it must then pass drive::ensure_allowed, and the path that
 * check returns is the one used afterwards. Each command builds its own ServiceLink over the
 * shared auth state and keychain and lends it to the function that does the transfer, so a link
 * lasts for one command.
 */
#include "transfer/commands.hpp"

#include "drive/access.hpp"
#include "drive/regular_file.hpp"
#include "transfer/multipart.hpp"
#include "transfer/save_file.hpp"
#include "transfer/service_link.hpp"
#include "transfer/stream.hpp"
#include "transfer/transfer.hpp"
#include "transfer/upload.hpp"

namespace ozt::transfer {

CommandResult api_upload(Shell &shell, const drive::Scope &scope, server::AuthState &auth,
                         server::Keychain &keychain, Pause &pause, const std::string &id,
                         const std::string &matter_id, const std::string &file,
                         const Json &fields) {
  ServiceLink link(auth, keychain);
  return upload_file(shell, scope, link, pause, id, matter_id, file, fields);
}

CommandResult api_multipart(const drive::Scope &scope, server::AuthState &auth,
                            server::Keychain &keychain, const std::string &path,
                            const std::string &file, const std::string &field) {
  if (auto checked = api_path_check(path); !checked)
    return std::unexpected(checked.error());
  // A refused file ends the command here, before it is opened and before a link exists.
  const auto allowed = drive::ensure_allowed(scope, file);
  if (!allowed)
    return std::unexpected(allowed.error());
  // Held until the post is sent: the bytes read are those of the file checked here.
  const auto opened = drive::open_chosen_file(scope, *allowed, "file");
  if (!opened)
    return std::unexpected(opened.error());
  ServiceLink link(auth, keychain);
  // The bytes come from the descriptor's path, while *allowed supplies only the name and media
  // type for the part's headers.
  return multipart_post(link, path, *allowed, field, kMultipartLimit,
                        drive::descriptor_path(opened->fd));
}

CommandResult api_save_file(const drive::Scope &scope, server::AuthState &auth,
                            server::Keychain &keychain, const std::string &path,
                            const std::string &dest) {
  if (auto checked = api_path_check(path); !checked)
    return std::unexpected(checked.error());
  // Checked before the request, so a refused destination costs no download.
  const auto allowed = drive::ensure_allowed(scope, dest);
  if (!allowed)
    return std::unexpected(allowed.error());
  ServiceLink link(auth, keychain);
  return save_to_file(scope, link, path, *allowed);
}

CommandResult api_stream(Shell &shell, server::AuthState &auth, server::Keychain &keychain,
                         const std::string &id, const std::string &path, const Json &body) {
  if (auto checked = api_path_check(path); !checked)
    return std::unexpected(checked.error());
  ServiceLink link(auth, keychain);
  return relay_stream(shell, link, id, path, body);
}

} // namespace ozt::transfer
