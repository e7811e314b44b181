#include "update/facility.hpp"

#include <memory>
#include <mutex>

#include <curl/curl.h>

#include "base/app_error.hpp"
#include "platform/program_file.hpp"
#include "update/text.hpp"

namespace ozt::update {

namespace {

constexpr std::uint64_t kMaxManifestBytes = 4u << 20;

UpdateError fail(UpdateError::Kind kind, std::string message) {
  return UpdateError{kind, std::move(message)};
}

struct Transfer {
  std::string body;
  std::uint64_t limit = 0;
  bool too_large = false;
  CURL *curl = nullptr;
  const UpdateProgress *progress = nullptr;
};

size_t on_data(char *data, size_t size, size_t count, void *user) {
  auto &t = *static_cast<Transfer *>(user);
  const size_t n = size * count;
  if (t.body.size() + n > t.limit) {
    t.too_large = true;
    return 0; // ends the transfer with a write error
  }
  t.body.append(data, n);
  if (t.progress && *t.progress) {
    long status = 0;
    curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (status >= 200 && status < 300)
      (*t.progress)(t.body.size(),
                    length >= 0 ? std::optional<std::uint64_t>(length) : std::nullopt);
  }
  return n;
}

struct Answer {
  long status = 0;
  std::string body;
};

// One GET with a fresh handle: redirects followed (HTTP and HTTPS only), TLS verified.
[[nodiscard]] std::expected<Answer, UpdateError> http_get(const UpdateSettings &settings,
                                                          const std::string &url,
                                                          std::uint64_t limit, bool download,
                                                          const UpdateProgress *progress) {
  static std::once_flag init;
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl)
    return std::unexpected(fail(UpdateError::Kind::Network, "the HTTP client could not start"));
  Transfer transfer{{}, limit, false, curl.get(), progress};
  char detail[CURL_ERROR_SIZE] = {};
  CURL *h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, settings.user_agent.c_str());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(settings.connect_timeout.count()));
  if (download) {
    // A package may be large and the line slow: give up only when it stalls.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings.stall_timeout.count()));
  } else {
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.manifest_timeout.count()));
  }
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_data);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  const CURLcode code = curl_easy_perform(h);
  if (transfer.too_large)
    return std::unexpected(
        fail(UpdateError::Kind::TooLarge,
             "the answer from " + url + " is larger than " + std::to_string(limit) + " bytes"));
  if (code != CURLE_OK) {
    std::string message =
        "error sending request for url (" + url + "): " + curl_easy_strerror(code);
    if (detail[0])
      message += std::string(": ") + detail;
    return std::unexpected(fail(UpdateError::Kind::Network, std::move(message)));
  }
  Answer answer;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &answer.status);
  answer.body = std::move(transfer.body);
  return answer;
}

} // namespace

std::string UpdateError::diagnostic() const {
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
  if (!(manifest->semver > current_))
    return std::optional<AvailableUpdate>();
  return AvailableUpdate{manifest->version, manifest->notes, manifest->date, manifest->url,
                         manifest->signature};
}

std::expected<void, UpdateError>
Updater::download_and_install(const AvailableUpdate &update, const UpdateProgress &progress) const {
  auto answer = http_get(settings_, update.url, settings_.max_package_bytes, true, &progress);
  if (!answer)
    return std::unexpected(answer.error());
  if (answer->status < 200 || answer->status >= 300)
    return std::unexpected(fail(UpdateError::Kind::Status, "Download request failed with status: " +
                                                               std::to_string(answer->status)));
  // Nothing touches the disk before the package is known to be the maker's.
  if (auto verified = verify_minisign(key_, update.signature, answer->body); !verified)
    return std::unexpected(fail(UpdateError::Kind::Signature, verified.error()));
  if (auto installed = platform::replace_file(settings_.target, answer->body); !installed)
    return std::unexpected(fail(UpdateError::Kind::Install, installed.error()));
  return {};
}

} // namespace ozt::update
