/*
 * Checks the data compiled into the program and the small matchers that work on it. The helpers
 * compress sample text with Brotli so that decompress_asset and AssetTable can be fed whole, cut
 * and spoiled streams. The CompiledContext tests then take the real context from make_app_context
 * and compare its pages, identity, content policy and capability with fixed values or with the
 * built page on disk. The last tests cover label patterns and content types by themselves.
 */
#include "base/context.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <brotli/encode.h>

#include "support/test_files.hpp"

namespace ozt::base {
namespace {

// The size variable works both ways: it goes in as the room available in the buffer and comes out
// as the bytes written, which the resize then cuts to. EXPECT is used because the ASSERT macros
// can't stand in a function that returns a value.
std::string brotli(const std::string &plain) {
  std::string out(BrotliEncoderMaxCompressedSize(plain.size()) + 16, '\0');
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, plain.size(),
                                    reinterpret_cast<const uint8_t *>(plain.data()), &size,
                                    reinterpret_cast<uint8_t *>(out.data())));
  out.resize(size);
  return out;
}

// Only a view: the string has to outlive it. A temporary such as packed.substr(...) lasts until
// the end of the full expression, which is long enough for a call made in that same expression.
std::span<const unsigned char> bytes(const std::string &s) {
  return {reinterpret_cast<const unsigned char *>(s.data()), s.size()};
}

// A body larger than several working buffers, not too regular, so output spans many rounds.
std::string sample_text(std::size_t size) {
  // The number in each line jumps about, 0, 7919, then 5831 (15838 less 10007), so neighbouring
  // lines differ and the text doesn't shrink to almost nothing when packed.
  std::string text;
  for (std::size_t i = 0; text.size() < size; ++i)
    text += "line " + std::to_string(i * 7919 % 10007) + " of the page;\n";
  // The loop stops at or past the wanted size, so the last line is cut to make the length exact.
  text.resize(size);
  return text;
}

TEST(AssetDecompression, RoundTripsAndRefusesBrokenStreams) {
  const std::string plain = sample_text(300000);
  const std::string packed = brotli(plain);
  ASSERT_GT(packed.size(), 4096u * 2); // the input also spans several working buffers

  const auto whole = decompress_asset(bytes(packed));
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(*whole, plain);

  // An empty text still packs to a valid stream, which must give an empty string. No input at all,
  // tried further down, is a failure; callers can tell the two apart.
  const std::string empty = brotli("");
  EXPECT_EQ(decompress_asset(bytes(empty)), std::optional<std::string>(""));

  // A stream counts only if it ends exactly where the input ends: one byte short, cut off early or
  // followed by an extra byte, it gives nullopt and not the part decoded so far.
  EXPECT_EQ(decompress_asset(bytes(packed.substr(0, packed.size() - 1))), std::nullopt);
  EXPECT_EQ(decompress_asset(bytes(packed.substr(0, 4096))), std::nullopt);
  EXPECT_EQ(decompress_asset(bytes(packed + "x")), std::nullopt);
  EXPECT_EQ(decompress_asset({}), std::nullopt);
  EXPECT_EQ(decompress_asset(bytes(std::string(100, '\xff'))), std::nullopt);
}

TEST(AssetTable, LooksUpByExactKeyAndDecompressesEachTime) {
  const std::string page = brotli("<html></html>");
  // The first 20 bytes of a longer stream: the key "/a.js" is found but its data can't be
  // unpacked, and get answers nullopt just as for an unknown key.
  const std::string broken = brotli(sample_text(5000)).substr(0, 20);
  // The entries are built from raw pointers into page and broken, so both are named locals that
  // outlive the lookups.
  const AssetEntry entries[] = {
      {"/a.js", reinterpret_cast<const unsigned char *>(broken.data()), broken.size()},
      {"/index.html", reinterpret_cast<const unsigned char *>(page.data()), page.size()},
  };
  const AssetTable table(entries);
  // Nothing is used up by a lookup: the second gives the page again.
  for (int lookup = 0; lookup < 2; ++lookup)
    EXPECT_EQ(table.get("/index.html"), std::optional<std::string>("<html></html>")) << lookup;
  EXPECT_EQ(table.get("/a.js"), std::nullopt);
  // Near misses: no leading slash, a shorter name, other letter case, a trailing slash. None is
  // normalised into a match.
  for (const char *missing : {"index.html", "/index.htm", "/INDEX.HTML", "/index.html/", "", "/"})
    EXPECT_EQ(table.get(missing), std::nullopt) << missing;
}

TEST(CompiledContext, EmbedsTheBuiltPageAsItStandsOnDisk) {
  const auto context = make_app_context();
  const auto page = context.assets.get("/index.html");
  ASSERT_TRUE(page.has_value());
  EXPECT_NE(page->find("<div id=\"root\"></div>"), std::string::npos);
  const std::filesystem::path dist = std::filesystem::path(OZT_SOURCE_DIR) / "web/dist";
  // The checks above hold for the placeholder as well; only the comparison with the disk needs a
  // built page.
  if (!std::filesystem::exists(dist / "index.html"))
    GTEST_SKIP() << "the page is not built; the placeholder is embedded";
  std::size_t files = 0;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file())
      continue;
    ++files;
    // A file at web/dist/assets/x.js gets the key "/assets/x.js"; generic_string keeps forward
    // slashes on every platform.
    const auto key = "/" + std::filesystem::relative(entry.path(), dist).generic_string();
    SCOPED_TRACE(key);
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream disk;
    disk << in.rdbuf();
    EXPECT_EQ(context.assets.get(key), std::optional<std::string>(disk.str()));
  }
  // The loop shows that each file on disk is embedded; equal counts show that nothing else is.
  EXPECT_EQ(context.assets.entries().size(), files);
}

TEST(CompiledContext, HoldsTheIdentityAndTheDeclaredMainWindow) {
  const auto c = make_app_context();
  EXPECT_EQ(c.identity.product_name, "Brivel OZT");
  EXPECT_EQ(c.identity.version, testing::configured_version());
  EXPECT_EQ(c.identity.identifier, "ved.udazidori.varazav");
  EXPECT_EQ(c.package.package_name, "brivel-ozt");
  EXPECT_EQ(c.package.description, "Brivel OZT for Mac and Windows");
  ASSERT_EQ(c.windows.size(), 1u);
  const auto &main = c.windows[0];
  EXPECT_EQ(main.spec.label, "main");
  EXPECT_EQ(main.spec.url, "index.html");
  EXPECT_EQ(main.spec.title, "Brivel OZT");
  EXPECT_EQ(
      (std::array{main.spec.width, main.spec.height, main.spec.min_width, main.spec.min_height}),
      (std::array{880.0, 600.0, 720.0, 480.0}));
  EXPECT_FALSE(main.file_drops);
  EXPECT_TRUE(main.create);
  ASSERT_EQ(c.updater.endpoints.size(), 1u);
  EXPECT_TRUE(c.updater.endpoints[0].starts_with("https://"));
  EXPECT_TRUE(c.updater.endpoints[0].ends_with("/desktop/latest.json"));
  EXPECT_EQ(c.updater.pubkey.size(), 152u);
}

TEST(CompiledContext, PolicyAdmitsOnlyThePageTheAssetSchemeAndTheBridge) {
  const auto c = make_app_context();
  const auto header = c.csp_header();
  ASSERT_EQ(c.script_hashes.size(), 1u);
  // A quoted SHA-256 source has this length: 7 characters for the prefix, 44 for the Base64 of 32
  // bytes and 2 quotes. The header below adds no quotes of its own.
  EXPECT_EQ(c.script_hashes[0].size(), 53u);
  EXPECT_EQ(header, "default-src 'self'; img-src 'self' data: blob: asset:; media-src 'self' "
                    "asset:; frame-src 'self' asset:; object-src 'self' asset:; style-src 'self' "
                    "'unsafe-inline'; font-src 'self' data:; script-src 'self' " +
                        c.script_hashes[0] + "; connect-src 'self' ipc: asset:; worker-src 'self'");
  // The trailing slash of the given folder isn't doubled, and the star stands where
  // session_temp_dir puts the process id.
  EXPECT_EQ(c.resolved_asset_scope("/var/tmp/"),
            std::vector<std::string>{"/var/tmp/brivel-ozt-*/**"});
}

TEST(CompiledContext, CapabilityCoversTheFiveWindowFamiliesAndNeverQuitting) {
  const auto cap = make_app_context().capability;
  // A pattern must cover the whole label, so "main2" and "xmain" fail. The families with a dash
  // accept an empty rest, "case-", but not the bare "case".
  const struct {
    const char *label;
    bool applies;
  } labels[] = {
      {"main", true},  {"prefs", true},      {"newcase", true}, {"case-m1", true},
      {"case-", true}, {"item-m-k-i", true}, {"main2", false},  {"xmain", false},
      {"case", false}, {"items-1", false},   {"", false},       {"Prefs", false},
  };
  for (const auto &l : labels)
    EXPECT_EQ(cap.applies_to(l.label), l.applies) << l.label;
  for (const char *op : {"dialog.open", "dialog.save", "notification.show", "window.setBadgeCount",
                         "process.relaunch", "path.join", "window.interceptClose"})
    EXPECT_TRUE(cap.allows("case-m1", op)) << op;
  // Operation names match exactly, down to the trailing space in the last one. Both label and
  // operation must fit: the check after this loop refuses an allowed operation to an unknown
  // window.
  for (const char *op : {"process.exit", "app.exit", "window.eval", "", "dialog.open "})
    EXPECT_FALSE(cap.allows("main", op)) << op;
  EXPECT_FALSE(cap.allows("other", "dialog.open"));
}

TEST(LabelPattern, MatchesStarsAgainstAnyRun) {
  // The first star takes "X" and the second "Yb", stepping over an earlier "b" to reach the final
  // "c". In the third check "Y" is left over after the "b", so there is no match.
  EXPECT_TRUE(label_matches("a*b*c", "aXbYbc"));
  EXPECT_TRUE(label_matches("*", ""));
  EXPECT_FALSE(label_matches("a*b", "aXbY"));
  EXPECT_FALSE(label_matches("", "a"));
}

TEST(ContentTypes, FollowTheExtension) {
  // The extension is read without regard to case and only from the last path component, so the dot
  // in "/dir.d/noext" doesn't count. Unknown extensions fall back to octet-stream.
  const struct {
    const char *path, *want;
  } cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/index-X.js", "text/javascript; charset=utf-8"},
      {"/assets/index-X.CSS", "text/css; charset=utf-8"},
      {"/brand/logo.svg", "image/svg+xml"},
      {"/tmp/a.pdf", "application/pdf"},
      {"/tmp/clip.mp4", "video/mp4"},
      {"/tmp/noext", "application/octet-stream"},
      {"/dir.d/noext", "application/octet-stream"},
      {"/tmp/a.exe", "application/octet-stream"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(content_type_for(c.path), c.want) << c.path;
}

} // namespace
} // namespace ozt::base
