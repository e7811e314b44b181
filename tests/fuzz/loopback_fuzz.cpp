// Fuzzes the sign-in listener's reading of a browser request and of the callback URL's query:
// any bytes on the loopback port, no crash; a callback URL always stays on the loopback host.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "server/loopback.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view request(reinterpret_cast<const char *>(data), size);
  const auto url = ozt::server::callback_url(request);
  if (url && !url->starts_with("http://127.0.0.1/callback"))
    std::abort();
  for (const char *key : {"state", "code", "error"}) {
    (void)ozt::server::query_value(url.value_or(""), key);
    (void)ozt::server::query_value(request, key);
  }
  return 0;
}
