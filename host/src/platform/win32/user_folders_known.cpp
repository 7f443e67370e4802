// The user's folders as Windows names them: known folders, asked for anew each time.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "app_config.h"
#include "user_folders.h"
#include "wide_text.h"

namespace {

// Asks the shell for the folder's path on each call, and gives nothing when the call fails or the
// path is null or empty; the returned buffer is freed whether or not the call succeeded.
std::optional<std::string> known_folder(REFKNOWNFOLDERID id) {
  wchar_t* path = nullptr;
  HRESULT hr = SHGetKnownFolderPath(id, 0, nullptr, &path);
  std::optional<std::string> folder;
  if (SUCCEEDED(hr) && path && *path) folder = from_wide(path);
  CoTaskMemFree(path);
  return folder;
}

// Joins the program's identifier under the known folder with a backslash, and gives nothing when
// the base folder is unknown.
std::optional<std::string> application_folder(REFKNOWNFOLDERID id) {
  auto base = known_folder(id);
  if (!base) return std::nullopt;
  return *base + "\\" + app_config::kIdentifier;
}

}  // namespace

std::optional<std::string> documents_folder(const Os&) { return known_folder(FOLDERID_Documents); }

std::optional<std::string> app_config_folder(const Os&) { return application_folder(FOLDERID_RoamingAppData); }

std::optional<std::string> app_data_folder(const Os&) { return application_folder(FOLDERID_LocalAppData); }
