/*
 * Looks up the program's embedded page files by request path, decompresses their brotli streams
 * into buffers of the recorded size, and picks a content type for what is served. find_asset's
 * result goes to decompress_asset directly or through DecompressedAssets::get, which keeps each
 * result, a failed one included, so a damaged stream is decoded only once.
 */
#include "assets.h"

#include <brotli/decode.h>

#include <cstring>

namespace {

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// When s is shorter than head, compare takes all of s and the two differ, so short input gives
// false.
bool starts_with(std::string_view s, std::string_view head) { return s.compare(0, head.size(), head) == 0; }

}  // namespace

// A linear scan where the first equal key wins; "/a.js?v=2" is looked up as "/a.js", and a path
// with neither ? nor # is used whole.
const Asset* find_asset(const AssetTable& table, std::string_view request_path) {
  std::string_view key = request_path.substr(0, request_path.find_first_of("?#"));
  for (size_t i = 0; i < table.count; ++i) {
    if (key == table.assets[i].key) return &table.assets[i];
  }
  return nullptr;
}

// The buffer is exactly the recorded size, so a stream that would decode longer fails in the
// decoder, and one that decodes shorter fails the written check.
std::optional<std::string> decompress_asset(const Asset& asset) {
  std::string out(asset.size, '\0');
  size_t written = out.size();
  auto rc = BrotliDecoderDecompress(static_cast<size_t>(asset.end - asset.begin), asset.begin, &written,
                                    reinterpret_cast<uint8_t*>(out.data()));
  if (rc != BROTLI_DECODER_RESULT_SUCCESS || written != asset.size) return std::nullopt;
  return out;
}

// Entries of an unordered_map keep their address when it grows, so the returned pointer stays
// valid after later inserts.
const std::string* DecompressedAssets::get(const Asset& asset) {
  auto it = kept_.find(&asset);
  if (it == kept_.end()) it = kept_.emplace(&asset, decompress_asset(asset)).first;
  return it->second ? &*it->second : nullptr;
}

std::string asset_content_type(std::string_view key, std::string_view bytes) {
  // Module scripts load only with a script type, and the module compiles while it
  // streams only when answered as application/wasm.
  static const std::pair<const char*, const char*> by_extension[] = {
      {".html", "text/html"},      {".css", "text/css"},        {".js", "text/javascript"},
      {".mjs", "text/javascript"}, {".json", "application/json"}, {".wasm", "application/wasm"},
      {".png", "image/png"},       {".jpg", "image/jpeg"},      {".jpeg", "image/jpeg"},
      {".svg", "image/svg+xml"},   {".ico", "image/x-icon"},    {".gz", "application/gzip"},
      {".txt", "text/plain"},      {".webp", "image/webp"},     {".woff2", "font/woff2"},
  };
  // Table order decides; "data.json.gz" ends in ".gz", not ".json", so it is answered as
  // application/gzip.
  for (const auto& [extension, type] : by_extension) {
    if (ends_with(key, extension)) return type;
  }
  // The wasm magic needs an explicit length of 4, since a plain literal would end at its leading
  // zero byte; the doctype is matched case-sensitively, hence two spellings.
  static const std::pair<std::string_view, const char*> by_content[] = {
      {std::string_view("\0asm", 4), "application/wasm"},
      {"\x89PNG", "image/png"},
      {"\xFF\xD8\xFF", "image/jpeg"},
      {"\x1F\x8B", "application/gzip"},
      {"<!DOCTYPE html", "text/html"},
      {"<!doctype html", "text/html"},
  };
  for (const auto& [magic, type] : by_content) {
    if (starts_with(bytes, magic)) return type;
  }
  return "application/octet-stream";
}
