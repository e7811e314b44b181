#include "server/read_ahead.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "support/form.hpp"
#include "support/task_pool.hpp"

namespace ozt::server {
namespace {

// The web interface stops following the list here, and so does reading ahead.
constexpr std::size_t kEvidenceRowLimit = 20'000;
// Pages of lists seen lately whose row counts are kept (a window or two paging at once).
constexpr std::size_t kKnownPages = 16;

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
  if (items == answer.end() || !items->is_array() || cursor == answer.end() ||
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

ReadAhead::ReadAhead(std::size_t depth, Start start)
    : depth_(depth), start_(start ? std::move(start) : Start(start_on_network_lane)) {}

ReadAhead::~ReadAhead() {
  std::unique_lock lock(mu_);
  closing_ = true;
  ++generation_;
  changed_.notify_all();
  changed_.wait(lock, [&] { return !reading_; });
}

void ReadAhead::drop() {
  std::lock_guard lock(mu_);
  ++generation_;
  ahead_.clear();
  known_.clear();
  server_.clear();
  changed_.notify_all();
}

std::optional<Json> ReadAhead::take(const std::string &server, const std::string &path) {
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
  Json answer = std::move(it->answer);
  ahead_.erase(ahead_.begin(), std::next(it));
  return answer;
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
    ahead_.clear();
    known_.clear();
    server_ = server;
  }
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
  known_.push_back(*next);
  if (known_.size() > kKnownPages)
    known_.pop_front();
  if (ahead_.empty() || ahead_.front().path != next->path) {
    ++generation_; // a read under way belongs to another place in the list
    ahead_.clear();
    ahead_.push_back(Page{next->path, next->rows_before});
  }
  if (reading_)
    return;
  reading_ = true;
  const auto generation = generation_;
  if (!start_([this, generation, fetch = std::move(fetch)] { read_on(generation, fetch); })) {
    // No lane for the read (a flooded pool): nothing is held, so the page's ask goes to the
    // service rather than waiting on a read that will never run.
    reading_ = false;
    ahead_.clear();
  }
}

void ReadAhead::read_on(std::uint64_t generation, Fetch fetch) {
  std::unique_lock lock(mu_);
  const auto stop = [&] {
    reading_ = false;
    changed_.notify_all();
  };
  while (true) {
    if (generation != generation_) {
      // The list moved on while this read was queued: follow() started none for the new place,
      // since this one still counted as reading; carry on there.
      if (closing_ || ahead_.empty())
        return stop();
      generation = generation_;
    }
    auto unread = std::find_if(ahead_.begin(), ahead_.end(), [](const Page &p) { return !p.read; });
    if (unread == ahead_.end()) {
      // All held: one more when the page has taken some since, unless the list ends here.
      const auto next = ahead_.empty() || ahead_.size() >= depth_
                            ? std::nullopt
                            : next_evidence_page(ahead_.back().path, ahead_.back().rows_before,
                                                 ahead_.back().answer);
      if (!next)
        return stop();
      ahead_.push_back(Page{next->path, next->rows_before});
      continue;
    }
    const std::string path = unread->path;
    lock.unlock();
    auto got = fetch(path);
    lock.lock();
    if (generation != generation_)
      continue;
    unread =
        std::find_if(ahead_.begin(), ahead_.end(), [&](const Page &p) { return p.path == path; });
    if (unread == ahead_.end())
      continue;
    if (!got) {
      ahead_.erase(unread, ahead_.end()); // not kept: the page's own ask goes to the service
      return stop();
    }
    unread->read = true;
    unread->answer = std::move(*got);
    const auto next = next_evidence_page(path, unread->rows_before, unread->answer);
    if (next) {
      known_.push_back(*next);
      if (known_.size() > kKnownPages)
        known_.pop_front();
      if (ahead_.size() < depth_)
        ahead_.push_back(Page{next->path, next->rows_before});
    }
    changed_.notify_all();
  }
}

} // namespace ozt::server
