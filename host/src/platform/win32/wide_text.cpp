/*
 * Converts between the program's UTF-8 text and the UTF-16 that Windows takes, and turns UTF-8
 * paths into the extended wide form the file functions use. system_path converts with to_wide and
 * turns slashes into backslashes. For a drive path or a UNC path it builds an extended root and
 * passes the rest to joined, which applies the parts lexically. root_length later finds where such
 * a root ends.
 */
#include "wide_text.h"

#include <windows.h>

#include <vector>

namespace {

constexpr std::wstring_view kExtended = L"\\\\?\\";
constexpr std::wstring_view kExtendedUnc = L"\\\\?\\UNC\\";

// True only for a letter, a colon and a backslash, as in "C:\"; a path like "C:foo" is not
// drive-absolute and leaves system_path unchanged.
bool is_drive_absolute(std::wstring_view p) {
  return p.size() >= 3 && ((p[0] >= L'A' && p[0] <= L'Z') || (p[0] >= L'a' && p[0] <= L'z')) && p[1] == L':' &&
         p[2] == L'\\';
}

// `root` followed by the parts of `rest`, lexically normalised.
std::wstring joined(std::wstring root, std::wstring_view rest) {
  std::vector<std::wstring_view> parts;
  size_t start = 0;
  // Runs one past the end so that the last part is closed; ".." drops a kept part but never climbs
  // above the root, so "a\..\..\b" gives root\b.
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i < rest.size() && rest[i] != L'\\') continue;
    std::wstring_view part = rest.substr(start, i - start);
    start = i + 1;
    if (part.empty() || part == L".") continue;
    if (part == L"..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  // With no parts left, the root still ends in a backslash, as in "\\?\C:\".
  if (parts.empty()) return root + L'\\';
  for (std::wstring_view part : parts) (root += L'\\') += part;
  return root;
}

}  // namespace

std::optional<std::wstring> to_wide(std::string_view text) {
  if (text.empty()) return std::wstring();
  // The first call only measures and the second fills; MB_ERR_INVALID_CHARS makes invalid UTF-8
  // fail the measure, so the result is nothing.
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::string from_wide(std::wstring_view text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::optional<std::wstring> system_path(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return std::nullopt;
  std::optional<std::wstring> wide = to_wide(path);
  if (!wide) return std::nullopt;
  std::wstring& p = *wide;
  for (wchar_t& c : p)
    if (c == L'/') c = L'\\';
  if (p.compare(0, kExtended.size(), kExtended) == 0) return wide;
  // "C:\a\.\b" splits into the root "\\?\C:" and the rest "a\.\b", which gives "\\?\C:\a\b".
  if (is_drive_absolute(p)) return joined(std::wstring(kExtended) + p.substr(0, 2), std::wstring_view(p).substr(3));
  if (p.size() > 2 && p[0] == L'\\' && p[1] == L'\\') {
    // \\server\share keeps its two leading parts as the root.
    size_t server_end = p.find(L'\\', 2);
    // For "\\srv\share\x" the root is "\\?\UNC\srv\share" and "\x" is joined to it; with no
    // separator after the server, everything after the leading pair becomes the root.
    size_t share_end = server_end == std::wstring::npos ? server_end : p.find(L'\\', server_end + 1);
    if (share_end == std::wstring::npos) share_end = p.size();
    return joined(std::wstring(kExtendedUnc) + p.substr(2, share_end - 2), std::wstring_view(p).substr(share_end));
  }
  return wide;
}

size_t root_length(std::wstring_view p) {
  // The UNC prefix is tested first because it also starts with the plain extended prefix;
  // "\\?\UNC\srv\share\a" gives 17, and "\\?\C:\a" gives 6.
  if (p.compare(0, kExtendedUnc.size(), kExtendedUnc) == 0) {
    size_t server_end = p.find(L'\\', kExtendedUnc.size());
    if (server_end == std::wstring_view::npos) return p.size();
    size_t share_end = p.find(L'\\', server_end + 1);
    return share_end == std::wstring_view::npos ? p.size() : share_end;
  }
  if (p.compare(0, kExtended.size(), kExtended) == 0) {
    size_t drive_end = p.find(L'\\', kExtended.size());
    return drive_end == std::wstring_view::npos ? p.size() : drive_end;
  }
  return 0;
}
