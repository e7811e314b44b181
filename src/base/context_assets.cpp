/*
 * Looks up the compiled-in page files, unpacks them and names content types. A lookup finds the
 * entry by key and hands its Brotli bytes to the decompressor, which streams them through two
 * fixed buffers into a string. Nothing partial is returned: an unknown key and a stream that is
 * cut short, damaged or followed by extra bytes give the same empty optional. The content type is
 * worked out separately, from the path's ending alone.
 */
#include "base/context_assets.hpp"

#include <algorithm>
#include <array>
#include <memory>

#include <brotli/decode.h>

namespace ozt::base {
namespace {

constexpr std::size_t kWorkBuffer = 4096;

// Lets unique_ptr free the decoder on every return path of decompress_asset.
struct DecoderDeleter {
  void operator()(BrotliDecoderState *state) const { BrotliDecoderDestroyInstance(state); }
};

} // namespace

const AssetEntry *AssetTable::find(std::string_view key) const {
  // The binary search needs the entries sorted by key. lower_bound gives the first key not below
  // the one asked for, so equality is still checked after it.
  const auto it =
      std::lower_bound(entries_.begin(), entries_.end(), key,
                       [](const AssetEntry &e, std::string_view k) { return e.key < k; });
  if (it == entries_.end() || it->key != key)
    return nullptr;
  return &*it;
}

std::optional<std::string> AssetTable::get(std::string_view key) const {
  const AssetEntry *entry = find(key);
  if (!entry)
    return std::nullopt;
  return decompress_asset({entry->data, entry->size});
}

std::optional<std::string> decompress_asset(std::span<const unsigned char> compressed) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder)
    return std::nullopt;
  std::string plain;
  plain.reserve(compressed.size());
  std::array<unsigned char, kWorkBuffer> in_buf{};
  std::array<unsigned char, kWorkBuffer> out_buf{};
  std::size_t consumed = 0;
  std::size_t avail_in = 0;
  const unsigned char *next_in = in_buf.data();
  for (;;) {
    // Refills only when the decoder has used up the buffer, since the copy overwrites it. 10000
    // bytes arrive as 4096, 4096 and 1808.
    if (avail_in == 0 && consumed < compressed.size()) {
      const std::size_t n = std::min(kWorkBuffer, compressed.size() - consumed);
      std::copy_n(compressed.data() + consumed, n, in_buf.data());
      consumed += n;
      avail_in = n;
      next_in = in_buf.data();
    }
    std::size_t avail_out = out_buf.size();
    unsigned char *next_out = out_buf.data();
    const auto result = BrotliDecoderDecompressStream(decoder.get(), &avail_in, &next_in,
                                                      &avail_out, &next_out, nullptr);
    // Comes before the result is looked at, because the call that reports success may also have
    // written the last bytes. With 96 bytes of out_buf left unused, 4000 are appended.
    plain.append(reinterpret_cast<const char *>(out_buf.data()), out_buf.size() - avail_out);
    switch (result) {
    case BROTLI_DECODER_RESULT_SUCCESS:
      // Trailing bytes after the stream mean the entry is not what the build wrote.
      if (avail_in != 0 || consumed != compressed.size())
        return std::nullopt;
      return plain;
    case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
      // With all input handed over, another round could bring nothing new. Empty input ends here
      // in the first round.
      if (consumed == compressed.size())
        return std::nullopt; // truncated: "Unexpected EOF"
      break;
    case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
      // The append above has already saved what out_buf held, so the next round offers its full
      // size again.
      break;
    case BROTLI_DECODER_RESULT_ERROR:
      return std::nullopt;
    }
  }
}

std::string_view content_type_for(std::string_view path) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".bmp", "image/bmp"},
      {".tif", "image/tiff"},
      {".tiff", "image/tiff"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain; charset=utf-8"},
      {".csv", "text/csv; charset=utf-8"},
      {".xml", "application/xml"},
      {".pdf", "application/pdf"},
      {".mp4", "video/mp4"},
      {".m4v", "video/mp4"},
      {".mov", "video/quicktime"},
      {".webm", "video/webm"},
      {".ogv", "video/ogg"},
      {".mp3", "audio/mpeg"},
      {".m4a", "audio/mp4"},
      {".wav", "audio/wav"},
      {".ogg", "audio/ogg"},
      {".oga", "audio/ogg"},
      {".flac", "audio/flac"},
  };
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  // A dot before the last slash belongs to a directory: "v1.2/readme" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
    return "application/octet-stream";
  // Only the last ending counts and its case does not: "app.js.MAP" is looked up as ".map".
  std::string ext(path.substr(dot));
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto &[known, type] : kTypes) {
    if (ext == known)
      return type;
  }
  return "application/octet-stream";
}

} // namespace ozt::base
