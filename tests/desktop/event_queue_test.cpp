#include "desktop/event_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace ozt::desktop {
namespace {

// The numbers of the events in a batch, in order: each event's script is "e<n>".
std::vector<int> numbers_in(const std::string &batch) {
  // Digits hold no "e", so each one found starts an event, and stoi stops at the first character
  // after the number.
  std::vector<int> out;
  for (std::size_t at = batch.find('e'); at != std::string::npos; at = batch.find('e', at + 1))
    out.push_back(std::stoi(batch.substr(at + 1)));
  return out;
}

TEST(EventQueue, AFloodWaitsForThePagesAndReachesEachWholeAndInOrder) {
  const EventQueue::Limits limits{.events = 500, .bytes = 1 << 20, .batch_events = 64};
  EventQueue queue(limits);
  queue.add_window(1);
  queue.add_window(2);
  constexpr int kEvents = 300000;
  // Passing true lets push wait for room, so it must run off the thread that takes the batches, or
  // both would stop.
  std::thread sender([&] {
    for (int i = 0; i < kEvents; ++i) {
      (void)queue.push("e" + std::to_string(i), true);
    }
  });
  // The main loop: each window takes a batch, its page "runs" it, then the next.
  std::vector<int> received[2];
  std::size_t most_pending = 0;
  std::size_t batches = 0;
  while (received[0].size() < kEvents || received[1].size() < kEvents) {
    most_pending = std::max(most_pending, queue.pending());
    for (int w = 0; w < 2; ++w) {
      const auto batch = queue.take_batch(w + 1);
      if (!batch)
        continue;
      ++batches;
      const auto got = numbers_in(*batch);
      EXPECT_LE(got.size(), limits.batch_events);
      received[w].insert(received[w].end(), got.begin(), got.end());
      queue.delivered(w + 1);
    }
  }
  sender.join();
  EXPECT_LE(most_pending, limits.events);
  // Two windows receive 600,000 events in all, so this allows fewer than 60,000 batches, or more
  // than ten events in each on average.
  EXPECT_LT(batches, 2u * kEvents / 10) << "events were not gathered into batches";
  for (const auto &got : received) {
    ASSERT_EQ(got.size(), std::size_t{kEvents});
    for (int i = 0; i < kEvents; ++i)
      ASSERT_EQ(got[i], i) << "out of order at " << i;
  }
  EXPECT_EQ(queue.pending(), 0u);
}

TEST(EventQueue, ABusyPageGetsNothingMoreUntilItHasRunItsBatch) {
  EventQueue queue;
  queue.add_window(1);
  EXPECT_TRUE(queue.push("e0", false)); // the first push asks for serving
  EXPECT_FALSE(queue.push("e1", false));
  const auto first = queue.take_batch(1);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(numbers_in(*first), (std::vector<int>{0, 1}));
  // Rearms the request: after this the next push answers true again.
  queue.serving();
  EXPECT_TRUE(queue.push("e2", false));
  EXPECT_FALSE(queue.take_batch(1).has_value()) << "handed a batch to a page still running one";
  queue.delivered(1);
  const auto second = queue.take_batch(1);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(numbers_in(*second), (std::vector<int>{2}));
}

TEST(EventQueue, AWindowGetsWhatCameAfterItJoinedAndAGoneOneHoldsNothingBack) {
  EventQueue queue({.events = 2, .bytes = 1 << 20, .batch_events = 10});
  (void)queue.push("e0", false); // no window: nobody receives it
  EXPECT_EQ(queue.pending(), 0u);
  queue.add_window(1);
  (void)queue.push("e1", false);
  queue.add_window(2);
  (void)queue.push("e2", false);
  EXPECT_EQ(numbers_in(*queue.take_batch(2)), (std::vector<int>{2}));
  // Window 1 has taken nothing: the queue is full, until it goes.
  EXPECT_EQ(queue.pending(), 2u);
  std::thread sender([&] { (void)queue.push("e3", true); });
  // Window 2 has already taken e2, so without window 1 nothing holds e1 or e2 and e3 fits, whether
  // its push began before or after this call.
  queue.remove_window(1);
  sender.join();
  // Window 2 still has the batch with e2 out and would get nothing until it is confirmed.
  queue.delivered(2);
  EXPECT_EQ(numbers_in(*queue.take_batch(2)), (std::vector<int>{3}));
}

} // namespace
} // namespace ozt::desktop
