// The page's files as the program carries them: brotli streams keyed by their path
// under the page's root ("/index.html"), decompressed when served.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct Asset {
  const char* key;
  const unsigned char* begin;  // brotli stream
  const unsigned char* end;
  size_t size;                 // decompressed size
};

struct AssetTable {
  const Asset* assets;
  size_t count;
};

// The table entry for a request path; the query and fragment play no part.
const Asset* find_asset(const AssetTable& table, std::string_view request_path);

std::optional<std::string> decompress_asset(const Asset& asset);

// Assets decompressed on their first request only and kept for the life of the
// program, so a file asked for again (a reload, or a preload hint and then the
// page's own request) is answered from memory. Only the event loop's thread
// serves requests, so no lock is taken.
class DecompressedAssets {
 public:
  // The asset's bytes, or null when its stream is damaged; stays valid for the
  // life of this object.
  const std::string* get(const Asset& asset);

 private:
  std::unordered_map<const Asset*, std::optional<std::string>> kept_;
};

// From the extension first, then from the leading bytes.
std::string asset_content_type(std::string_view key, std::string_view bytes);
