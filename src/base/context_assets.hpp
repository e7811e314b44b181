#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ozt::base {

// One embedded file: its key ("/" + its path under the built page) and its brotli bytes.
struct AssetEntry {
  std::string_view key;
  const unsigned char *data;
  std::size_t size;
};

// The compiled-in table of the page's files, sorted by key.
class AssetTable {
public:
  AssetTable() = default;
  explicit AssetTable(std::span<const AssetEntry> sorted_entries) : entries_(sorted_entries) {}

  // The asset's plain bytes, decompressed anew on each call; nothing for an unknown key or a
  // stream that does not decompress.
  [[nodiscard]] std::optional<std::string> get(std::string_view key) const;
  // The compressed entry itself, or null.
  const AssetEntry *find(std::string_view key) const;
  std::span<const AssetEntry> entries() const { return entries_; }

private:
  std::span<const AssetEntry> entries_;
};

// Decompresses a whole brotli stream through 4,096-byte working buffers. Nothing on any error,
// including a truncated stream or bytes after the stream's end.
[[nodiscard]] std::optional<std::string>
decompress_asset(std::span<const unsigned char> compressed);

// The content type served for a path, by its extension; "application/octet-stream" when unknown.
std::string_view content_type_for(std::string_view path);

} // namespace ozt::base
