// A path relative to a folder, as the parts that a reader walks down one by one.
#pragma once
#include <optional>
#include <string>
#include <vector>

// The parts of `relative` split at any of `separators`, "." and empty parts
// dropped; nothing when a part is ".." or no part is left.
std::optional<std::vector<std::string>> plain_parts(const std::string& relative, const char* separators);
