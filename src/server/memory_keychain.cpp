/*
 * Holds keychain items in memory, keyed by service and account, with failures that can be switched
 * on for reads and writes. One mutex guards the items and both failure texts, so calls may come
 * from several threads. get and set obey the failure texts, while secret and put go straight to
 * the items.
 */
#include "server/memory_keychain.hpp"

namespace ozt::server {

std::expected<std::optional<std::string>, std::string>
MemoryKeychain::get(const std::string &service, const std::string &account) {
  std::lock_guard lock(mu_);
  // Tested before the lookup, so a missing item also reports the failure.
  if (fail_reads_)
    return std::unexpected(*fail_reads_);
  auto it = items_.find({service, account});
  if (it == items_.end())
    return std::optional<std::string>();
  return std::optional<std::string>(it->second);
}

std::expected<void, std::string> MemoryKeychain::set(const std::string &service,
                                                     const std::string &account,
                                                     const std::string &secret) {
  std::lock_guard lock(mu_);
  if (fail_writes_)
    return std::unexpected(*fail_writes_);
  items_[{service, account}] = secret;
  return {};
}

// Erasing an absent key does nothing and still succeeds; neither failure text affects removal.
std::expected<void, std::string> MemoryKeychain::remove(const std::string &service,
                                                        const std::string &account) {
  std::lock_guard lock(mu_);
  items_.erase({service, account});
  return {};
}

std::optional<std::string> MemoryKeychain::secret(const std::string &account) const {
  std::lock_guard lock(mu_);
  auto it = items_.find({kKeychainService, account});
  if (it == items_.end())
    return std::nullopt;
  return it->second;
}

void MemoryKeychain::put(const std::string &account, const std::string &secret) {
  std::lock_guard lock(mu_);
  items_[{kKeychainService, account}] = secret;
}

std::size_t MemoryKeychain::size() const {
  std::lock_guard lock(mu_);
  return items_.size();
}

// The text stays in force for every later get until it is replaced, and nullopt ends it.
void MemoryKeychain::fail_reads(std::optional<std::string> text) {
  std::lock_guard lock(mu_);
  fail_reads_ = std::move(text);
}

void MemoryKeychain::fail_writes(std::optional<std::string> text) {
  std::lock_guard lock(mu_);
  fail_writes_ = std::move(text);
}

} // namespace ozt::server
