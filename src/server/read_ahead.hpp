#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "base/app_error.hpp"
#include "support/json.hpp"

namespace ozt::server {

// Where the case's evidence list goes next: the path of the page after `path` given its answer,
// and the rows held once that page is in. Only a page of "/api/v1/matters/<id>/evidence?..."
// whose answer names a next cursor has one; the cursor is the query's last member, as the page
// writes it.
struct NextPage {
  std::string path;
  std::size_t rows_before = 0;
};
// The rows before `path` are `rows_before`; nullopt past the last page or at the row limit.
std::optional<NextPage> next_evidence_page(const std::string &path, std::size_t rows_before,
                                           const Json &answer);
// `path` asks for a page of a case's evidence list; a first page when it names no cursor.
bool is_evidence_list_page(const std::string &path);
bool is_first_evidence_page(const std::string &path);

// The pages of a big evidence list read before the page asks for them, so that its asks, which
// each wait on the last answer's cursor, find the answer already in. Held for one session and
// one server, for the exact path asked, at most `depth` pages past the page's last ask and never
// past 20,000 rows; a failed read is not kept (the page's own ask then goes to the service).
// Each read is a request of its own, made by the fetch the page's last ask handed in.
class ReadAhead {
public:
  // The answer of one GET of a path: the JSON of a 2xx answer, else the failure.
  using Fetch = std::function<std::expected<Json, base::AppError>(const std::string &path)>;
  // Runs a read on the service's lane; false when it could not be started.
  using Start = std::function<bool(std::function<void()> task)>;

  explicit ReadAhead(std::size_t depth = 4, Start start = {});
  ReadAhead(const ReadAhead &) = delete;
  ReadAhead &operator=(const ReadAhead &) = delete;
  ~ReadAhead(); // waits for a read under way

  // The held answer of `path` read from `server`, waiting for it when its read is under way, and
  // nullopt when none is held or its read failed. Pages held before it are let go.
  std::optional<Json> take(const std::string &server, const std::string &path);
  // After the page's ask of `path` was answered with `answer` from `server`: reads the pages
  // after it, up to the depth, through `fetch`.
  void follow(const std::string &server, const std::string &path, const Json &answer, Fetch fetch);
  // Lets every held page go and ignores reads under way: signing out, another session.
  void drop();

private:
  struct Page {
    std::string path;
    std::size_t rows_before = 0;
    bool read = false; // the answer is in
    Json answer;
  };

  void read_on(std::uint64_t generation, Fetch fetch);

  const std::size_t depth_;
  const Start start_;
  std::mutex mu_;
  std::condition_variable changed_;
  std::uint64_t generation_ = 0; // guarded by mu_; moves on at every drop and new list
  std::string server_;           // guarded by mu_
  std::deque<Page> ahead_;       // guarded by mu_; in the order of the list
  // The rows before each page of the list seen lately, so that a page the service answered
  // itself is followed too, and still stops at the limit. guarded by mu_
  std::deque<NextPage> known_;
  bool closing_ = false; // guarded by mu_
  bool reading_ = false; // guarded by mu_
};

} // namespace ozt::server
