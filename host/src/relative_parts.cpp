/*
 * Splits a relative path into parts for a reader that walks down folder by folder, refusing any
 * ".." and a path with no part left.
 */
#include "relative_parts.h"

#include <algorithm>

std::optional<std::vector<std::string>> plain_parts(const std::string& relative, const char* separators) {
  std::vector<std::string> parts;
  for (size_t start = 0; start <= relative.size();) {
    // When no separator is left, end is clamped to the size, which closes the last part.
    size_t end = std::min(relative.find_first_of(separators, start), relative.size());
    std::string part = relative.substr(start, end - start);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    start = end + 1;
  }
  if (parts.empty()) return std::nullopt;
  return parts;
}
