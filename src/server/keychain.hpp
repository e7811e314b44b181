#pragma once

#include <expected>
#include <optional>
#include <string>

#include "base/app_error.hpp"
#include "server/auth_state.hpp"

namespace ozt::server {

using base::AppError;

// The service name of every keychain item of the program (the application's identifier).
inline constexpr const char *kKeychainService = "ved.udazidori.varazav";

// The system keychain's generic-password items, one per (service, account). Failures carry the
// keychain's own text. Implementations: the Secret Service one in platform/, MemoryKeychain for
// tests. Calls come from task threads and must be safe to make concurrently.
class Keychain {
public:
  virtual ~Keychain() = default;
  // The item's secret as stored (bytes); nullopt when there is no such item.
  [[nodiscard]] virtual std::expected<std::optional<std::string>, std::string>
  get(const std::string &service, const std::string &account) = 0;
  // Creates the item or replaces its secret.
  [[nodiscard]] virtual std::expected<void, std::string>
  set(const std::string &service, const std::string &account, const std::string &secret) = 0;
  // Deletes the item; a missing item is not a failure.
  [[nodiscard]] virtual std::expected<void, std::string> remove(const std::string &service,
                                                                const std::string &account) = 0;
};

// The handle of one item: the fixed service and an account (a server origin).
class KeychainEntry {
public:
  KeychainEntry(Keychain &keychain, std::string account)
      : keychain_(&keychain), account_(std::move(account)) {}
  const std::string &account() const { return account_; }
  Keychain &keychain() const { return *keychain_; }

private:
  Keychain *keychain_;
  std::string account_;
};

// Names the item of the program's service and `account`. Naming needs no keychain round trip, so
// it does not fail here; the expected keeps the fallible shape callers already handle.
[[nodiscard]] std::expected<KeychainEntry, AppError> keychain_entry(Keychain &keychain,
                                                                    const std::string &account);
// The item's secret as UTF-8 text; nullopt when there is no item. Failures (a secret that is not
// UTF-8 included) are status 0, code "keychain".
[[nodiscard]] std::expected<std::optional<std::string>, AppError>
keychain_read(Keychain &keychain, const std::string &account);
// Deletes the item; every failure is ignored.
void keychain_delete(Keychain &keychain, const std::string &account);

// Stores a new session: the refresh token into the keychain first (on failure: "keychain" and the
// session untouched), then `server`, then the access token timed from now. REQUIRES: the session
// guard is held.
[[nodiscard]] std::expected<void, AppError> store_session(const AuthState::Guard &session,
                                                          Keychain &keychain,
                                                          const std::string &server,
                                                          const TokenResponse &answer);

} // namespace ozt::server
