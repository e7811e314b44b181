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
#include <vector>

#include "base/app_error.hpp"
#include "base/call.hpp"
#include "support/json.hpp"

namespace ozt::server {

// Where the case's evidence list goes next: the path of the page after `path` given its answer,
// and the rows held once that page is in. Only a page of "/api/v1/matters/<id>/evidence?..."
// whose answer has rows and names a next cursor has one; the cursor is the query's last member, as
// the page writes it.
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

// When a list's reads ahead pause: once this many pages, or this much text, is read and not yet
// taken (the read under way then may pass the bytes by one page). A window that stops asking
// (closed, or a list the page gave up) leaves no more behind, nor more requests it did not ask for.
struct ReadAheadLimits {
  std::size_t pages = 100;                   // the whole list, in pages of 200 rows
  std::size_t bytes = std::size_t{16} << 20; // some 400 such pages
};

// The pages of a big evidence list read before the page asks for them, so that its asks, which
// each wait on the last answer's cursor, find the answer already in, and can take every page
// read since along with it. Held for one session and one server, for the exact path asked, as
// the JSON text the page receives; reading runs on to the end of the list, never past 20,000
// rows, and pauses while `Limits` are held. A failed read is not kept (the page's own ask then
// goes to the service). Each read is a request of its own, made by the fetch the last page the
// service answered handed in.
class ReadAhead {
public:
  // The answer of one GET of a path: the JSON of a 2xx answer, else the failure.
  using Fetch = std::function<std::expected<Json, base::AppError>(const std::string &path)>;
  // Runs a read on the service's lane; false when it could not be started.
  using Start = std::function<bool(std::function<void()> task)>;
  using Limits = ReadAheadLimits;
  // A page taken: its JSON text and, when asked for, the pages read after it.
  struct Taken {
    std::string json;
    std::vector<base::HeldPage> after; // in list order, each the page after the one before
  };

  explicit ReadAhead(Limits limits = {}, Start start = {});
  ReadAhead(const ReadAhead &) = delete;
  ReadAhead &operator=(const ReadAhead &) = delete;
  ~ReadAhead(); // waits for a read under way

  // The held answer of `path` read from `server`, waiting for it when its read is under way, and
  // nullopt when none is held or its read failed. With `with_following`, also every page after
  // it whose read is done, up to the first still being read (never waited for). Pages held
  // before it are let go; reading goes on past what was taken.
  std::optional<Taken> take(const std::string &server, const std::string &path,
                            bool with_following);
  // After the page's ask of `path` was answered by the service with `answer` from `server`:
  // reads the pages after it through `fetch`.
  void follow(const std::string &server, const std::string &path, const Json &answer, Fetch fetch);
  // Lets every held page go and ignores reads under way: signing out, another session.
  void drop();

private:
  struct Page {
    std::string path;
    std::size_t rows_before = 0;
    bool read = false;            // the answer is in
    std::string json;             // the answer's text, once read
    std::size_t bytes = 0;        // the text's length, once read (kept when it is taken)
    std::optional<NextPage> next; // the page after it, once read
  };

  void read_on(std::uint64_t generation, Fetch fetch);
  void start_locked();
  void clear_locked();
  void remember_locked(const NextPage &next);

  const Limits limits_;
  const Start start_;
  std::mutex mu_;
  std::condition_variable changed_;
  std::uint64_t generation_ = 0; // guarded by mu_; moves on at every drop and new list
  std::string server_;           // guarded by mu_
  Fetch fetch_;                  // guarded by mu_; the last follow's, which reads go on with
  std::deque<Page> ahead_;       // guarded by mu_; in the order of the list
  std::size_t held_bytes_ = 0;   // guarded by mu_; the texts of the pages read in ahead_
  // The rows before each page of the list seen lately, so that a page the service answered
  // itself is followed too, and still stops at the limit. guarded by mu_
  std::deque<NextPage> known_;
  bool closing_ = false; // guarded by mu_
  bool reading_ = false; // guarded by mu_
};

} // namespace ozt::server
