/*
 * Looks for a newer release of the program, then downloads, verifies and installs it. `create`
 * validates the settings once, so the later steps can rely on a parsed key and version. `check`
 * reads the manifest into memory and offers an update only if it is newer; `download_and_install`
 * streams the package to a file beside the program while hashing it, and replaces the program
 * after the signature and version checks. Both fetch through `http_get`, whose curl callbacks
 * share one `Transfer` that records why they stopped a transfer.
 */
#include "update/facility.hpp"

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <mutex>

#include <curl/curl.h>

#include "base/app_error.hpp"
#include "platform/program_file.hpp"
#include "server/http.hpp"
#include "update/text.hpp"

namespace ozt::update {

namespace {

// 4 MiB, or 4,194,304 bytes; a longer manifest ends as TooLarge.
constexpr std::uint64_t kMaxManifestBytes = 4u << 20;

UpdateError fail(UpdateError::Kind kind, std::string message) {
  return UpdateError{kind, std::move(message)};
}

// Receives a package piece by piece; answers false to stop the transfer.
using Sink = std::function<bool(std::string_view piece)>;

// State shared by `http_get` and its two callbacks for one request. A callback can only tell curl
// to stop, so it leaves the reason here for `http_get` to turn into an error.
struct Transfer {
  std::string body;
  std::uint64_t limit = 0;
  std::uint64_t received = 0;
  bool too_large = false;
  bool sink_failed = false;
  std::optional<std::string> location;         // of the answer whose head is arriving
  std::optional<std::string> redirect_refused; // why its redirect was not followed
  CURL *curl = nullptr;
  const UpdateProgress *progress = nullptr;
  const Sink *sink = nullptr;
};

long status_of(CURL *curl) {
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

// Header names are case-insensitive, so "Location:" and "LOCATION:" both match. Only the line's
// characters are folded; `kName` has to stay lower case.
bool is_location(std::string_view line) {
  constexpr std::string_view kName = "location:";
  return line.size() >= kName.size() &&
         std::equal(kName.begin(), kName.end(), line.begin(), [](char a, char b) {
           // The cast matters: `std::tolower` is undefined for a negative `char`, which a header
           // byte above 127 can be.
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

// Curl calls this once per header line, for each answer in a chain of redirects. The location is
// collected as the lines pass and judged at the blank line that ends the head.
size_t on_header(char *data, size_t size, size_t count, void *user) {
  auto &t = *static_cast<Transfer *>(user);
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
    line.remove_suffix(1);
  // A status line opens a new head, so a location left from an earlier answer must not be held
  // against this one.
  if (line.starts_with("HTTP/")) {
    t.location.reset();
  } else if (is_location(line)) {
    const auto value = line.substr(9);
    // For an empty or blank value the search gives `npos`; clamping it to the size yields an empty
    // string where `substr` would otherwise throw.
    t.location = std::string(value.substr(std::min(value.find_first_not_of(" \t"), value.size())));
  } else if (line.empty()) {
    const long status = status_of(t.curl);
    if (t.location &&
        (status == 301 || status == 302 || status == 303 || status == 307 || status == 308)) {
      // The address of the current hop, not the first one requested. The string belongs to the
      // curl handle and must not be freed here.
      char *from = nullptr;
      curl_easy_getinfo(t.curl, CURLINFO_EFFECTIVE_URL, &from);
      t.redirect_refused = server::redirect_refusal(from ? from : "", *t.location, false);
      if (t.redirect_refused)
        return 0; // stops the transfer before the redirect is followed
    }
  }
  return size * count;
}

// Takes each body piece: counts it against the limit, passes it to the sink or appends it to
// `body`, then reports progress. Returning anything but the full byte count makes curl abort.
size_t on_data(char *data, size_t size, size_t count, void *user) {
  auto &t = *static_cast<Transfer *>(user);
  const size_t n = size * count;
  const long status = status_of(t.curl);
  const bool success = status >= 200 && status < 300;
  // Counted as it arrives: the cap holds for a body without a length, or one that lies.
  if (n > t.limit - std::min(t.limit, t.received)) {
    // With a limit of 100 and 90 received, 10 remain, so a piece of 11 stops here. Subtracting
    // from the limit avoids the overflow that adding `n` to `received` could cause.
    t.too_large = true;
    return 0; // ends the transfer with a write error
  }
  t.received += n;
  // With a sink, the body of an answer outside 2xx goes nowhere, though it still counts towards
  // the limit; an error page thus cannot end up in the package file.
  if (t.sink && success) {
    if (!(*t.sink)(std::string_view(data, n))) {
      t.sink_failed = true;
      return 0;
    }
  } else if (!t.sink) {
    t.body.append(data, n);
  }
  if (t.progress && *t.progress && success) {
    // Stays negative when the server announced no length; progress then gets no total.
    curl_off_t length = -1;
    curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    (*t.progress)(t.received, length >= 0 ? std::optional<std::uint64_t>(length) : std::nullopt);
  }
  return n;
}

struct Answer {
  long status = 0;
  std::string body; // empty when the body went to a sink
};

// One GET with a fresh handle: redirects followed (HTTP and HTTPS only, never from HTTPS to
// HTTP), TLS verified. With a `sink`, a 2xx body goes to it piece by piece instead of the answer.
[[nodiscard]] std::expected<Answer, UpdateError>
http_get(const UpdateSettings &settings, const std::string &url, std::uint64_t limit, bool download,
         const UpdateProgress *progress, const Sink *sink = nullptr) {
  static std::once_flag init;
  // Global curl setup must not run concurrently with itself, and several threads may make their
  // first request together.
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl)
    return std::unexpected(fail(UpdateError::Kind::Network, "the HTTP client could not start"));
  Transfer transfer;
  transfer.limit = limit;
  transfer.curl = curl.get();
  transfer.progress = progress;
  transfer.sink = sink;
  char detail[CURL_ERROR_SIZE] = {};
  CURL *h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  // Keeps curl from using signals for timeouts, which would be a hazard in a program with several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, settings.user_agent.c_str());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(settings.connect_timeout.count()));
  if (download) {
    // A package may be large and the line slow: give up only when it stalls.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Curl reads this option in seconds, unlike the `_MS` options around it, so `stall_timeout`
    // has to count seconds.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings.stall_timeout.count()));
  } else {
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.manifest_timeout.count()));
  }
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_data);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  const CURLcode code = curl_easy_perform(h);
  // The recorded reasons come before `code`: when a callback stops the transfer, curl reports just
  // a general write error, which would hide the real cause.
  if (transfer.too_large)
    return std::unexpected(
        fail(UpdateError::Kind::TooLarge,
             "the answer from " + url + " is larger than " + std::to_string(limit) + " bytes"));
  if (transfer.redirect_refused)
    return std::unexpected(
        fail(UpdateError::Kind::Network,
             "error sending request for url (" + url + "): " + *transfer.redirect_refused));
  if (transfer.sink_failed)
    return std::unexpected(fail(UpdateError::Kind::Install, "the package could not be written"));
  if (code != CURLE_OK) {
    std::string message =
        "error sending request for url (" + url + "): " + curl_easy_strerror(code);
    if (detail[0])
      message += std::string(": ") + detail;
    return std::unexpected(fail(UpdateError::Kind::Network, std::move(message)));
  }
  Answer answer;
  // The status of the last answer after redirects. A 404 is still a successful return here, so
  // callers must check the status themselves.
  answer.status = status_of(h);
  answer.body = std::move(transfer.body);
  return answer;
}

} // namespace

std::string UpdateError::diagnostic() const {
  // Indexed by the numeric value of `kind`, so the order must follow the declaration of
  // `UpdateError::Kind`.
  static const char *const kNames[] = {"Setup",    "Network",   "Status", "Manifest",
                                       "TooLarge", "Signature", "Install"};
  return std::string(kNames[static_cast<int>(kind)]) + "(" + debug_quote(message) + ")";
}

std::expected<Updater, UpdateError> Updater::create(UpdateSettings settings) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  char *scheme = nullptr;
  const bool parsed =
      url && curl_url_set(url.get(), CURLUPART_URL, settings.endpoint.c_str(), 0) == CURLUE_OK &&
      curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK;
  // Copied before the free below, since curl allocated the text. It is still null if parsing
  // failed, as for an endpoint without a scheme.
  const std::string scheme_text = scheme ? scheme : "";
  curl_free(scheme);
  if (!parsed || (scheme_text != "https" && scheme_text != "http"))
    return std::unexpected(
        fail(UpdateError::Kind::Setup,
             "the update endpoint `" + settings.endpoint + "` is not an HTTP address"));
  auto key = parse_minisign_key(settings.pubkey);
  if (!key)
    return std::unexpected(fail(UpdateError::Kind::Setup, key.error()));
  auto current = parse_semver(settings.current_version);
  if (!current)
    return std::unexpected(
        fail(UpdateError::Kind::Setup,
             "the program's version `" + settings.current_version + "` is not a semantic version"));
  if (settings.target.empty())
    return std::unexpected(fail(UpdateError::Kind::Setup, "the installed program is not known"));
  // The settings are moved only here, because the error messages above still read them.
  return Updater(std::move(settings), *key, std::move(*current));
}

std::expected<std::optional<AvailableUpdate>, UpdateError> Updater::check() const {
  auto answer = http_get(settings_, settings_.endpoint, kMaxManifestBytes, false, nullptr);
  if (!answer)
    return std::unexpected(answer.error());
  if (answer->status < 200 || answer->status >= 300)
    return std::unexpected(
        fail(UpdateError::Kind::Status,
             "the update endpoint answered with status " + std::to_string(answer->status)));
  auto manifest = parse_update_manifest(answer->body, settings_.platform);
  if (!manifest)
    return std::unexpected(fail(UpdateError::Kind::Manifest, manifest.error()));
  // Equal and older versions both count as no update: a program at 1.4.0 gets an empty optional
  // for 1.4.0 and for 1.3.9.
  if (!(manifest->semver > current_))
    return std::optional<AvailableUpdate>();
  return AvailableUpdate{manifest->version, manifest->notes, manifest->date, manifest->url,
                         manifest->signature};
}

std::expected<void, UpdateError>
Updater::download_and_install(const AvailableUpdate &update, const UpdateProgress &progress) const {
  // The package goes to the ".partial" sibling as it arrives, hashed on the way; it is renamed
  // over the program only once the signature and the version it names are checked.
  auto partial = platform::ReplacementFile::create(settings_.target);
  if (!partial)
    return std::unexpected(fail(UpdateError::Kind::Install, partial.error()));
  PackageHash hash;
  std::optional<std::string> write_failure;
  const Sink sink = [&](std::string_view piece) {
    // Hash and file take the same pieces in the same order, so the digest checked later covers the
    // bytes that were written.
    hash.update(piece);
    auto written = partial->write(piece);
    if (!written)
      write_failure = written.error();
    return written.has_value();
  };
  auto answer =
      http_get(settings_, update.url, settings_.max_package_bytes, true, &progress, &sink);
  // Checked before `answer`, whose own error for a stopped sink is a generic text without the
  // cause.
  if (write_failure)
    return std::unexpected(fail(UpdateError::Kind::Install, *write_failure));
  if (!answer)
    return std::unexpected(answer.error());
  if (answer->status < 200 || answer->status >= 300)
    return std::unexpected(fail(UpdateError::Kind::Status, "Download request failed with status: " +
                                                               std::to_string(answer->status)));
  // The digest is taken only after a complete 2xx transfer; a failed one has already returned
  // above.
  auto comment = verify_minisign_digest(key_, update.signature, hash.digest());
  if (!comment)
    return std::unexpected(fail(UpdateError::Kind::Signature, comment.error()));
  // The manifest is not signed: only the signed statement says which version the package is.
  const auto version = signed_version(*comment);
  if (!version)
    return std::unexpected(
        fail(UpdateError::Kind::Signature, "the signature's trusted comment names no version"));
  // Compared as text, so even versions of equal rank, such as 1.4.0 and 1.4.0+b1, do not match.
  if (*version != update.version)
    return std::unexpected(
        fail(UpdateError::Kind::Signature, "the package is signed as version " + *version +
                                               ", not the announced " + update.version));
  // Repeats the comparison from `check`, this time on the signed version. If 2.0.0 is running and
  // an authentic 1.9.0 package is announced as 1.9.0, the match above passes and this test stops
  // the downgrade.
  const auto semver = parse_semver(*version);
  if (!semver || !(*semver > current_))
    return std::unexpected(fail(UpdateError::Kind::Signature,
                                "the signed version " + *version +
                                    " is not newer than the running " + settings_.current_version));
  // Must stay the last step: each return above leaves before the rename, so the installed program
  // is not replaced.
  if (auto installed = partial->commit(); !installed)
    return std::unexpected(fail(UpdateError::Kind::Install, installed.error()));
  return {};
}

} // namespace ozt::update
