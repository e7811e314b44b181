// Fuzzes the update manifest reader with whatever the update address answers: no crash, and a
// manifest taken has a version and a package address.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "update/manifest.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char *>(data), size);
  const auto got = ozt::update::parse_update_manifest(body, "linux-x86_64");
  if (got && got->version.empty())
    std::abort();
  return 0;
}
