#include "server/read_ahead.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "support/form.hpp"
#include "support/json_text.hpp"
#include "support/task_pool.hpp"

namespace ozt::server {
namespace {

// The web interface stops following the list here, and so does reading ahead.
constexpr std::size_t kEvidenceRowLimit = 20'000;
// Pages of lists seen lately whose row counts are kept: a whole list read ahead, and then some.
constexpr std::size_t kKnownPages = 256;

constexpr std::string_view kMatters = "/api/v1/matters/";
constexpr std::string_view kEvidence = "/evidence?";
constexpr std::string_view kCursor = "cursor=";

// Where the query's last member starts, for a path of a case's evidence list; npos otherwise.
std::size_t last_member(std::string_view path) {
  if (!path.starts_with(kMatters))
    return std::string_view::npos;
  const auto id_end = path.find_first_of("/?", kMatters.size());
  if (id_end == kMatters.size() || id_end == std::string_view::npos ||
      path.substr(id_end, kEvidence.size()) != kEvidence)
    return std::string_view::npos;
  const auto query = id_end + kEvidence.size();
  const auto amp = path.rfind('&');
  return amp == std::string_view::npos || amp < query ? query : amp + 1;
}

bool starts_with_cursor(std::string_view path, std::size_t member) {
  return path.substr(member).starts_with(kCursor);
}

bool start_on_network_lane(std::function<void()> task) {
  return support::network_pool().submit(std::move(task)).has_value();
}

} // namespace

bool is_evidence_list_page(const std::string &path) {
  return last_member(path) != std::string_view::npos;
}

bool is_first_evidence_page(const std::string &path) {
  const auto member = last_member(path);
  return member != std::string_view::npos && !starts_with_cursor(path, member);
}

std::optional<NextPage> next_evidence_page(const std::string &path, std::size_t rows_before,
                                           const Json &answer) {
  const auto member = last_member(path);
  if (member == std::string_view::npos || !answer.is_object())
    return std::nullopt;
  const auto items = answer.find("items");
  const auto cursor = answer.find("nextCursor");
  // A page of no rows ends the list, as it does for the page, whatever cursor it names.
  if (items == answer.end() || !items->is_array() || items->empty() || cursor == answer.end() ||
      !cursor->is_string() || cursor->get_ref<const std::string &>().empty())
    return std::nullopt;
  const std::size_t rows = rows_before + items->size();
  if (rows >= kEvidenceRowLimit)
    return std::nullopt;
  // The page writes the cursor last, form-encoded as its URLSearchParams does.
  std::string base = starts_with_cursor(path, member) ? path.substr(0, member - 1) : path;
  return NextPage{base + "&" + std::string(kCursor) +
                      support::percent_encode(cursor->get_ref<const std::string &>()),
                  rows};
}

ReadAhead::ReadAhead(Limits limits, Start start)
    : limits_(limits), start_(start ? std::move(start) : Start(start_on_network_lane)) {}

ReadAhead::~ReadAhead() {
  std::unique_lock lock(mu_);
  closing_ = true;
  ++generation_;
  changed_.notify_all();
  changed_.wait(lock, [&] { return !reading_; });
}

void ReadAhead::clear_locked() {
  ahead_.clear();
  held_bytes_ = 0;
}

void ReadAhead::remember_locked(const NextPage &next) {
  known_.push_back(next);
  if (known_.size() > kKnownPages)
    known_.pop_front();
}

void ReadAhead::drop() {
  std::lock_guard lock(mu_);
  ++generation_;
  clear_locked();
  known_.clear();
  server_.clear();
  fetch_ = nullptr;
  changed_.notify_all();
}

std::optional<ReadAhead::Taken> ReadAhead::take(const std::string &server, const std::string &path,
                                                bool with_following) {
  std::unique_lock lock(mu_);
  if (server != server_)
    return std::nullopt;
  const auto generation = generation_;
  const auto find = [&] {
    return std::find_if(ahead_.begin(), ahead_.end(),
                        [&](const Page &p) { return p.path == path; });
  };
  if (find() == ahead_.end())
    return std::nullopt;
  changed_.wait(lock, [&] {
    const auto it = find();
    return generation_ != generation || it == ahead_.end() || it->read;
  });
  const auto it = find();
  if (generation_ != generation || it == ahead_.end())
    return std::nullopt;
  Taken taken{std::move(it->json), {}};
  auto last = it;
  if (with_following) {
    for (auto p = std::next(it); p != ahead_.end() && p->read; ++p) {
      taken.after.push_back(base::HeldPage{p->path, std::move(p->json)});
      last = p;
    }
  }
  const auto end = std::next(last);
  for (auto p = ahead_.begin(); p != end; ++p)
    if (p->read)
      held_bytes_ -= p->bytes;
  const auto tail = last->next;
  ahead_.erase(ahead_.begin(), end);
  if (ahead_.empty() && tail)
    ahead_.push_back(Page{tail->path, tail->rows_before});
  start_locked(); // room again for a read that paused at the limits
  return taken;
}

void ReadAhead::follow(const std::string &server, const std::string &path, const Json &answer,
                       Fetch fetch) {
  std::lock_guard lock(mu_);
  if (closing_)
    return;
  const bool first = is_first_evidence_page(path);
  if (first || server != server_) {
    // A list read from its start again, or from another server: nothing held may answer it.
    ++generation_;
    clear_locked();
    known_.clear();
    server_ = server;
  }
  fetch_ = std::move(fetch);
  std::optional<std::size_t> rows;
  if (first) {
    rows = 0;
  } else {
    for (const auto &k : known_)
      if (k.path == path)
        rows = k.rows_before;
  }
  if (!rows)
    return; // a page whose place in the list is unknown: its rows could pass the limit
  const auto next = next_evidence_page(path, *rows, answer);
  if (!next)
    return;
  remember_locked(*next);
  if (ahead_.empty() || ahead_.front().path != next->path) {
    ++generation_; // a read under way belongs to another place in the list
    clear_locked();
    ahead_.push_back(Page{next->path, next->rows_before});
  }
  start_locked();
}

void ReadAhead::start_locked() {
  if (reading_ || closing_ || ahead_.empty() || !fetch_)
    return;
  reading_ = true;
  if (!start_([this, generation = generation_, fetch = fetch_] { read_on(generation, fetch); })) {
    // No lane for the read (a flooded pool): what is unread would never come, so the page's ask
    // goes to the service rather than waiting on it.
    reading_ = false;
    const auto unread =
        std::find_if(ahead_.begin(), ahead_.end(), [](const Page &p) { return !p.read; });
    ahead_.erase(unread, ahead_.end());
  }
}

void ReadAhead::read_on(std::uint64_t generation, Fetch fetch) {
  std::unique_lock lock(mu_);
  const auto stop = [&] {
    reading_ = false;
    changed_.notify_all();
  };
  while (true) {
    if (closing_)
      return stop();
    if (generation != generation_) {
      // The list moved on while this read was queued or under way: follow() started none for
      // the new place, since this one still counted as reading; carry on there.
      if (ahead_.empty() || !fetch_)
        return stop();
      generation = generation_;
      fetch = fetch_;
    }
    auto unread = std::find_if(ahead_.begin(), ahead_.end(), [](const Page &p) { return !p.read; });
    if (unread == ahead_.end()) {
      // All held are in: the next one, unless the list ends here or the limits are held.
      if (ahead_.empty() || !ahead_.back().next || ahead_.size() >= limits_.pages ||
          held_bytes_ >= limits_.bytes)
        return stop();
      const NextPage next = *ahead_.back().next;
      ahead_.push_back(Page{next.path, next.rows_before});
      continue;
    }
    const std::string path = unread->path;
    const std::size_t rows_before = unread->rows_before;
    lock.unlock();
    auto got = fetch(path);
    // The page's own text, written here rather than on the page's ask: only the text is held.
    std::optional<NextPage> next;
    std::string json;
    if (got) {
      next = next_evidence_page(path, rows_before, *got);
      support::write_json(json, *got);
      got = Json();
    }
    lock.lock();
    if (generation != generation_)
      continue;
    unread = std::find_if(ahead_.begin(), ahead_.end(),
                          [&](const Page &p) { return !p.read && p.path == path; });
    if (unread == ahead_.end())
      continue;
    if (!got) {
      ahead_.erase(unread, ahead_.end()); // not kept: the page's own ask goes to the service
      return stop();
    }
    unread->read = true;
    unread->bytes = json.size();
    unread->json = std::move(json);
    unread->next = next;
    held_bytes_ += unread->bytes;
    if (next)
      remember_locked(*next);
    changed_.notify_all();
  }
}

} // namespace ozt::server
