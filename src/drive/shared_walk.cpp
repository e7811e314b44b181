/*
 * Lets callers that ask about the same root at the same time share one run of the walk. The first
 * caller puts a future in the table and runs the walk without holding the lock; later ones copy
 * that future and wait on it. A walk that throws passes its exception to the waiters too.
 */
#include "drive/shared_walk.hpp"

#include <exception>
#include <utility>

namespace ozt::drive {

SharedWalks::SharedWalks(Walk walk) : walk_(std::move(walk)) {}

base::CommandResult SharedWalks::measure(const std::string &root) {
  std::promise<base::CommandResult> answer;
  std::shared_future<base::CommandResult> under_way;
  {
    std::lock_guard lock(mu_);
    if (const auto it = running_.find(root); it != running_.end()) {
      ++it->second.joined;
      // This copy outlives the table entry, which the walking caller erases before it answers.
      under_way = it->second.answer;
    } else {
      running_.emplace(root, Running{answer.get_future().share()});
    }
  }
  if (under_way.valid())
    return under_way.get(); // waited for outside the lock
  // Off the table before the answer is out: a caller arriving after this walks afresh.
  const auto finish = [&] {
    std::lock_guard lock(mu_);
    running_.erase(root);
  };
  try {
    base::CommandResult result = walk_(root);
    finish();
    answer.set_value(result);
    return result;
  } catch (...) {
    finish();
    answer.set_exception(std::current_exception());
    throw;
  }
}

std::size_t SharedWalks::joined(const std::string &root) const {
  std::lock_guard lock(mu_);
  const auto it = running_.find(root);
  return it == running_.end() ? 0 : it->second.joined;
}

} // namespace ozt::drive
