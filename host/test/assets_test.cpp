/*
 * Tests the embedded asset table: lookup by path, decompression that must match the size the table
 * records, the store that keeps decompressed texts, and the content type taken from the extension
 * or else from the leading bytes.
 */
#include <gtest/gtest.h>

#include "assets.h"

namespace {

// "hello" as brotli keeps it: one stored block.
constexpr unsigned char kHello[] = "\x0b\x02\x80hello\x03";
// sizeof counts the literal's closing zero, which is no part of the stream.
constexpr size_t kHelloBytes = sizeof kHello - 1;

// Builds an asset whose stream is the first `stream_bytes` of kHello and whose table size is
// `size`. The defaults give the whole, valid entry.
Asset hello(const char* key, size_t size = 5, size_t stream_bytes = kHelloBytes) {
  return Asset{key, kHello, kHello + stream_bytes, size};
}

TEST(Assets, AFileIsFoundByItsWholePathWithoutQueryOrFragment) {
  const Asset assets[] = {hello("/index.html"), hello("/test/host/idle.html")};
  const AssetTable table{assets, 2};
  struct Case { const char* path; const Asset* want; };
  const Case cases[] = {
      {"/index.html", &assets[0]},
      {"/index.html?start=exam", &assets[0]},
      {"/index.html#help", &assets[0]},
      {"/test/host/idle.html?a=1#b", &assets[1]},
      {"/index.htm", nullptr},
      {"/index.html/", nullptr},
      {"index.html", nullptr},
      {"/idle.html", nullptr},
      {"", nullptr},
  };
  // Only the part before `?` or `#` is matched, and it must equal a key exactly. A trailing slash,
  // a missing leading slash, a shorter name or a bare file name finds nothing.
  for (const Case& c : cases) EXPECT_EQ(find_asset(table, c.path), c.want) << c.path;
}

// A stream that ends early or gives another size than the table says is damaged,
// never served cut short or padded.
TEST(Assets, OnlyAWholeStreamOfTheKnownSizeDecompresses) {
  EXPECT_EQ(decompress_asset(hello("/a")), "hello");
  struct Case { const char* what; Asset asset; };
  const Case cases[] = {
      {"the table says more", hello("/a", 6)},
      {"the table says less", hello("/a", 4)},
      {"the stream is cut", hello("/a", 5, kHelloBytes - 1)},
      {"no stream", hello("/a", 5, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(decompress_asset(c.asset), std::nullopt) << c.what;

  // The second get of the same asset answers the very string it stored the first time, at the same
  // address. An asset whose size disagrees with its stream gets null rather than a stored text.
  DecompressedAssets kept;
  const Asset whole = hello("/a"), cut = hello("/b", 6);
  const std::string* first = kept.get(whole);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, "hello");
  EXPECT_EQ(kept.get(whole), first);
  EXPECT_EQ(kept.get(cut), nullptr);
}

// The web engine runs module scripts, applies style sheets and streams the module
// only under their own types.
TEST(Assets, TheContentTypeComesFromTheExtensionThenFromTheBytes) {
  struct Case { const char* key; std::string bytes; const char* want; };
  const Case cases[] = {
      {"/index.html", "", "text/html"},
      {"/drone.css", "", "text/css"},
      {"/main.js", "", "text/javascript"},
      {"/worker.mjs", "", "text/javascript"},
      {"/exam.json", "<!DOCTYPE html>", "application/json"},
      {"/simcore_bg.wasm", "", "application/wasm"},
      {"/icon.png", "", "image/png"},
      {"/img/exam.jpg", "", "image/jpeg"},
      {"/a.jpeg", "", "image/jpeg"},
      {"/a.svg", "", "image/svg+xml"},
      {"/favicon.ico", "", "image/x-icon"},
      {"/simcore.js.gz", "", "application/gzip"},
      {"/a.txt", "", "text/plain"},
      {"/a.webp", "", "image/webp"},
      {"/a.woff2", "", "font/woff2"},
      {"/module", std::string("\0asm\1\0\0\0", 8), "application/wasm"},
      {"/picture", "\x89PNG\r\n", "image/png"},
      {"/photo", "\xFF\xD8\xFF\xE0", "image/jpeg"},
      {"/packed", "\x1F\x8B\x08", "application/gzip"},
      {"/page", "<!DOCTYPE html><p>", "text/html"},
      {"/page2", "<!doctype html>", "text/html"},
      {"/html", "", "application/octet-stream"},
      {"/notes", "<p>plain</p>", "application/octet-stream"},
      {"/empty", "", "application/octet-stream"},
  };
  // A known extension decides even against the bytes: /exam.json starting like an HTML page stays
  // JSON. Without one, a known signature decides, in either case of the doctype. Anything else, an
  // empty body included, is octet-stream.
  for (const Case& c : cases) EXPECT_EQ(asset_content_type(c.key, c.bytes), c.want) << c.key;
}

}  // namespace
