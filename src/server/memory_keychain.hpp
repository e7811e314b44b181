#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "server/keychain.hpp"

namespace ozt::server {

// A keychain kept in memory, for tests: the same contract as the system one, plus switches that
// make its next calls fail with a given text.
class MemoryKeychain : public Keychain {
public:
  [[nodiscard]] std::expected<std::optional<std::string>, std::string>
  get(const std::string &service, const std::string &account) override;
  [[nodiscard]] std::expected<void, std::string>
  set(const std::string &service, const std::string &account, const std::string &secret) override;
  [[nodiscard]] std::expected<void, std::string> remove(const std::string &service,
                                                        const std::string &account) override;

  // The secret stored for the program's service and `account`, bypassing the failure switches.
  [[nodiscard]] std::optional<std::string> secret(const std::string &account) const;
  // Puts a secret in place directly (for example bytes that are not UTF-8).
  void put(const std::string &account, const std::string &secret);
  std::size_t size() const;

  // While set, every call of that kind fails with this text.
  void fail_reads(std::optional<std::string> text);
  void fail_writes(std::optional<std::string> text);

private:
  mutable std::mutex mu_;
  std::map<std::pair<std::string, std::string>, std::string> items_; // guarded by mu_
  std::optional<std::string> fail_reads_;                            // guarded by mu_
  std::optional<std::string> fail_writes_;                           // guarded by mu_
};

} // namespace ozt::server
