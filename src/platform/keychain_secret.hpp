#pragma once

#include <expected>
#include <optional>
#include <string>

#include "server/keychain.hpp"

namespace ozt::platform {

// The system keychain through the Secret Service (libsecret): one generic password item per
// (service, account) in the default collection. Calls block on D-Bus; any thread.
class SecretKeychain final : public server::Keychain {
public:
  [[nodiscard]] std::expected<std::optional<std::string>, std::string>
  get(const std::string &service, const std::string &account) override;
  [[nodiscard]] std::expected<void, std::string>
  set(const std::string &service, const std::string &account, const std::string &secret) override;
  [[nodiscard]] std::expected<void, std::string> remove(const std::string &service,
                                                        const std::string &account) override;

  // Sets up what the first lookup would otherwise set up (the connection, the session, the
  // search) with a lookup for the empty account, which no server origin is. Blocks; any thread.
  static void warm(const std::string &service);
  // Whether a Secret Service answers on the session bus; the failure's text when not.
  [[nodiscard]] static std::expected<void, std::string> available();
};

} // namespace ozt::platform
