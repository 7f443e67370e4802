// The program's texts are UTF-8; Windows speaks UTF-16. Conversions happen here, at
// the edge, and nowhere else.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// Nothing for bytes that are not UTF-8 (a path that could not be named exactly).
std::optional<std::wstring> to_wide(std::string_view text);
// Unpaired surrogates, which NTFS names may hold, become U+FFFD.
std::string from_wide(std::wstring_view text);

// A path as the file functions take it: "/" turned into "\", and an absolute path in
// its extended form ("\\?\C:\…", "\\?\UNC\server\share\…") with "." and empty parts
// dropped and ".." applied, so neither the length limit nor device names ("CON",
// "NUL.json") change which file it names. Nothing for a NUL byte or bytes that are
// not UTF-8.
std::optional<std::wstring> system_path(std::string_view path);

// Where the root of an extended path ends ("\\?\C:" or "\\?\UNC\server\share"); a
// path is never shortened past it. Zero for a relative path.
size_t root_length(std::wstring_view path);
