#pragma once

#include <expected>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "support/json.hpp"
#include "update/facility.hpp"

namespace ozt::update {

// The page's update operations over the update facility. The update found by the last check
// is kept for the install that follows it. Blocking: call from a task, never the main thread.
class UpdateService {
public:
  explicit UpdateService(std::function<UpdateSettings()> settings)
      : settings_(std::move(settings)) {}

  // {version, date, notes} of a newer version (date and notes null when the manifest has
  // none), or null; a failure is the facility's message.
  [[nodiscard]] std::expected<Json, std::string> check();

  // Installs the update of the last check, checking first when there was none. Two installs
  // never run at once. Fails with the facility's message, or when no update is offered.
  [[nodiscard]] std::expected<void, std::string>
  download_and_install(const UpdateProgress &progress);

private:
  std::function<UpdateSettings()> settings_;
  std::mutex check_mu_;
  std::optional<AvailableUpdate> pending_; // guarded by check_mu_
  std::mutex install_mu_;                  // held across an install: one at a time
};

} // namespace ozt::update
