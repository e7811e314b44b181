/*
 * Keeps a session's refresh token in the keychain and its access token in the session state, which
 * the caller holds through a guard. Reading, deleting and storing reach an item through
 * keychain_entry, under one fixed service name with the server as account. Keychain failures on
 * reading and storing come back as AppErrors; deleting drops them.
 */
#include "server/keychain.hpp"

#include <limits>

#include "support/utf8.hpp"

namespace ozt::server {
namespace {

[[nodiscard]] AppError keychain_error(std::string text) {
  return AppError::with_message(0, "keychain", std::move(text));
}

// now + seconds, held at the latest representable instant when the sum would overflow.
Clock::time_point expiry_after(Clock::time_point now, std::uint64_t seconds) {
  using Rep = Clock::duration::rep;
  constexpr auto kTicksPerSecond = Clock::duration(std::chrono::seconds(1)).count();
  // The room left is counted in whole seconds and compared before multiplying, so neither the
  // product nor the sum can overflow. With 10 seconds of room, 10 is added to now, while 11 gives
  // the latest instant.
  const auto room =
      static_cast<std::uint64_t>((Clock::time_point::max() - now).count() / kTicksPerSecond);
  if (seconds > room)
    return Clock::time_point::max();
  return now + Clock::duration(static_cast<Rep>(seconds) * kTicksPerSecond);
}

} // namespace

std::expected<KeychainEntry, AppError> keychain_entry(Keychain &keychain,
                                                      const std::string &account) {
  return KeychainEntry(keychain, account);
}

std::expected<std::optional<std::string>, AppError> keychain_read(Keychain &keychain,
                                                                  const std::string &account) {
  auto entry = keychain_entry(keychain, account);
  if (!entry)
    return std::unexpected(entry.error());
  auto secret = keychain.get(kKeychainService, entry->account());
  if (!secret)
    return std::unexpected(keychain_error(secret.error()));
  // A missing item skips this check and is returned as a successful nullopt.
  if (*secret && !support::is_valid_utf8(**secret))
    return std::unexpected(keychain_error("The stored secret is not valid UTF-8."));
  return std::move(*secret);
}

void keychain_delete(Keychain &keychain, const std::string &account) {
  auto entry = keychain_entry(keychain, account);
  if (!entry)
    return;
  (void)keychain.remove(kKeychainService, entry->account());
}

std::expected<void, AppError> store_session(const AuthState::Guard &session, Keychain &keychain,
                                            const std::string &server,
                                            const TokenResponse &answer) {
  auto entry = keychain_entry(keychain, server);
  if (!entry)
    return std::unexpected(entry.error());
  // This is the last step that can fail, so a refused write leaves the previous server and access
  // token in place.
  if (auto written = keychain.set(kKeychainService, entry->account(), answer.refresh_token);
      !written)
    return std::unexpected(keychain_error(written.error()));
  session->server = server;
  // The clock is read after the write, so the lifetime counts from the moment of storing.
  session->access =
      AccessToken{answer.access_token, expiry_after(session.now(), answer.expires_in)};
  return {};
}

} // namespace ozt::server
