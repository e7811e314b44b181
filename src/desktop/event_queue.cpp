/*
 * Keeps one shared queue of numbered scripts and, for each window, a cursor to the next number it
 * has to take. Taking a batch moves the cursor, and events that every cursor has passed are
 * dropped, which makes room for waiting senders. One mutex guards all of this state.
 */
#include "desktop/event_queue.hpp"

#include <algorithm>

namespace ozt::desktop {

bool EventQueue::push(std::string script, bool may_wait) {
  std::unique_lock lock(mu_);
  if (may_wait) {
    room_.wait(lock, [&] {
      return queue_.empty() ||
             (queue_.size() < limits_.events && bytes_ + script.size() <= limits_.bytes);
    });
  }
  if (windows_.empty()) {
    ++next_seq_; // nobody to receive it, as with an event sent to no window
    return false;
  }
  bytes_ += script.size();
  queue_.push_back(Entry{next_seq_++, std::move(script)});
  if (serve_asked_)
    return false;
  serve_asked_ = true;
  return true;
}

void EventQueue::add_window(std::uint64_t window) {
  std::lock_guard lock(mu_);
  windows_[window] = Cursor{next_seq_, false};
}

void EventQueue::remove_window(std::uint64_t window) {
  std::lock_guard lock(mu_);
  windows_.erase(window);
  trim_locked();
}

std::optional<std::string> EventQueue::take_batch(std::uint64_t window) {
  std::lock_guard lock(mu_);
  const auto found = windows_.find(window);
  if (found == windows_.end() || found->second.busy || queue_.empty())
    return std::nullopt;
  Cursor &cursor = found->second;
  const std::uint64_t first = queue_.front().seq;
  if (cursor.next < first)
    cursor.next = first;
  // Numbers in the queue run without gaps, so the distance from the front is the index: front 40
  // and cursor 43 give 3.
  std::size_t index = cursor.next - first;
  if (index >= queue_.size())
    return std::nullopt;
  std::string batch;
  std::size_t taken = 0;
  while (index < queue_.size() && taken < limits_.batch_events) {
    const auto &script = queue_[index].script;
    // With a limit of 100 bytes, scripts of 60 and 50 go in two batches, as 62 with the separator
    // plus 50 is over.
    if (taken > 0 && batch.size() + script.size() > limits_.batch_bytes)
      break;
    batch += script;
    batch += ";\n";
    ++taken;
    ++index;
  }
  cursor.next += taken;
  cursor.busy = true;
  trim_locked();
  return batch;
}

void EventQueue::delivered(std::uint64_t window) {
  std::lock_guard lock(mu_);
  if (const auto found = windows_.find(window); found != windows_.end())
    found->second.busy = false;
}

void EventQueue::serving() {
  std::lock_guard lock(mu_);
  // Must come before the batches are taken: a push after the last take then asks again instead of
  // leaving its event unserved.
  serve_asked_ = false;
}

std::size_t EventQueue::pending() const {
  std::lock_guard lock(mu_);
  return queue_.size();
}

void EventQueue::trim_locked() {
  // With cursors at 7 and 9, events up to 6 go; with no windows left, all of them.
  std::uint64_t keep_from = next_seq_;
  for (const auto &[id, cursor] : windows_)
    keep_from = std::min(keep_from, cursor.next);
  bool trimmed = false;
  while (!queue_.empty() && queue_.front().seq < keep_from) {
    bytes_ -= queue_.front().script.size();
    queue_.pop_front();
    trimmed = true;
  }
  if (trimmed)
    room_.notify_all();
}

} // namespace ozt::desktop
