#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace ozt::desktop {

// Events on their way to the windows' pages. Senders queue each event's script; each window
// takes what has come since its last batch as one script, and its next batch only once its page
// has run the last one, so a page is never handed more than it keeps up with. Past the bound a
// sender off the main thread waits for room (a stream reader then slows down the stream) rather
// than lose events; the main thread never waits. Every window gets the events queued after it
// joined, in the order they were queued.
class EventQueue {
public:
  struct Limits {
    std::size_t events = 4096;          // queued and not yet taken by every window
    std::size_t bytes = 8u << 20;       // their scripts' bytes; one larger event still goes alone
    std::size_t batch_events = 1024;    // in one script handed to a page
    std::size_t batch_bytes = 1u << 20; // idem, though one larger event goes alone
  };

  EventQueue() : EventQueue(Limits{}) {}
  explicit EventQueue(Limits limits) : limits_(limits) {}

  // Queues one event's script. With `may_wait`, waits while the queue is full. Answers whether
  // the caller must have the windows served (the queue was not already waiting to be).
  bool push(std::string script, bool may_wait);

  // Main thread: a window starts receiving the events queued from now on.
  void add_window(std::uint64_t window);
  // Main thread: the window is gone; what it has not taken is no longer kept for it.
  void remove_window(std::uint64_t window);
  // Main thread: the window's next batch as one script, when it has events waiting and its page
  // is not running a batch still; the window is then busy until `delivered`.
  std::optional<std::string> take_batch(std::uint64_t window);
  // Main thread: the window's page has run its batch.
  void delivered(std::uint64_t window);
  // Main thread, as the windows are served: later pushes ask for serving again.
  void serving();

  // Events queued and not yet taken by every window.
  std::size_t pending() const;

private:
  struct Cursor {
    std::uint64_t next = 0; // sequence number of the first event the window has not taken
    bool busy = false;      // its page is running a batch
  };
  struct Entry {
    std::uint64_t seq;
    std::string script;
  };
  void trim_locked();

  const Limits limits_;
  mutable std::mutex mu_;
  std::condition_variable room_;
  std::deque<Entry> queue_;                 // guarded by mu_
  std::size_t bytes_ = 0;                   // guarded by mu_
  std::uint64_t next_seq_ = 0;              // guarded by mu_
  std::map<std::uint64_t, Cursor> windows_; // guarded by mu_
  bool serve_asked_ = false;                // guarded by mu_
};

} // namespace ozt::desktop
