// The page's files as the program carries them: brotli streams keyed by their path
// under the page's root ("/index.html"), decompressed when served.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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

// From the extension first, then from the leading bytes.
std::string asset_content_type(std::string_view key, std::string_view bytes);
