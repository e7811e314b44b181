/*
 * Runs the check and install operations and reduces each facility error to its message. Both build
 * a fresh Updater from settings_() and share pending_, which a check overwrites and an install
 * copies out. Where both locks are held, install_mu_ is taken first.
 */
#include "update/service.hpp"

namespace ozt::update {

namespace {

Json found_json(const AvailableUpdate &update) {
  Json out = Json::object();
  out["version"] = update.version;
  out["date"] = update.date ? Json(*update.date) : Json(nullptr);
  out["notes"] = update.notes ? Json(*update.notes) : Json(nullptr);
  return out;
}

} // namespace

std::expected<Json, std::string> UpdateService::check() {
  auto updater = Updater::create(settings_());
  if (!updater)
    return std::unexpected(updater.error().message);
  auto offered = updater->check();
  if (!offered)
    return std::unexpected(offered.error().message);
  std::lock_guard lock(check_mu_);
  // Finding nothing newer clears an earlier find; a failed check has returned above and leaves it.
  pending_ = *offered;
  return pending_ ? found_json(*pending_) : Json(nullptr);
}

std::expected<void, std::string>
UpdateService::download_and_install(const UpdateProgress &progress) {
  std::lock_guard install(install_mu_);
  std::optional<AvailableUpdate> update;
  {
    std::lock_guard lock(check_mu_);
    update = pending_;
  }
  if (!update) {
    // check() locks check_mu_ itself, so it must not be held here.
    if (auto checked = check(); !checked)
      return std::unexpected(checked.error());
    std::lock_guard lock(check_mu_);
    update = pending_;
  }
  if (!update)
    return std::unexpected(std::string("There is no update to install."));
  auto updater = Updater::create(settings_());
  if (!updater)
    return std::unexpected(updater.error().message);
  // Runs without check_mu_, so checks can go on meanwhile; a failure keeps pending_ for another
  // try.
  if (auto installed = updater->download_and_install(*update, progress); !installed)
    return std::unexpected(installed.error().message);
  std::lock_guard lock(check_mu_);
  pending_.reset(); // installed: the running program is now behind its file
  return {};
}

} // namespace ozt::update
