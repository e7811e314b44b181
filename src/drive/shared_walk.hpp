#pragma once

#include <cstddef>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>

#include "base/call.hpp"

namespace ozt::drive {

// One walk of a case folder at a time per root: a caller that finds a walk of its root under
// way waits for that walk's answer instead of starting another, so the status chips of several
// windows and a settings pane asking together cost one walk. A walk that has ended is not
// reused: the next caller walks afresh.
class SharedWalks {
public:
  using Walk = std::function<base::CommandResult(const std::string &root)>;

  explicit SharedWalks(Walk walk);
  SharedWalks(const SharedWalks &) = delete;
  SharedWalks &operator=(const SharedWalks &) = delete;

  // The walk's answer for `root`, from a walk this call starts or one already under way.
  // Blocks until that walk ends.
  [[nodiscard]] base::CommandResult measure(const std::string &root);
  // Callers waiting on the walk of `root` besides the one that started it; for tests.
  std::size_t joined(const std::string &root) const;

private:
  struct Running {
    std::shared_future<base::CommandResult> answer;
    std::size_t joined = 0;
  };

  const Walk walk_;
  mutable std::mutex mu_;
  std::map<std::string, Running> running_; // guarded by mu_
};

} // namespace ozt::drive
