/*
 * Provides file and registry helpers for the Windows tests, so that they can set up and inspect
 * records without going through the code under test. Every file helper sends its UTF-8 path
 * through system_path. A path it refuses makes the optional's value() throw, so the helper fails
 * loudly instead of touching some other file. RecordsTest clears the records folder under the
 * Documents known folder before and after each test. DocumentsFolderSetting redirects that known
 * folder through the per-user shell folder settings and puts the old value back when it is
 * destroyed.
 */
#include "scratch_win32.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "wide_text.h"

namespace fs = std::filesystem;

namespace {

// Under this key, the "Personal" value holds the Documents folder setting.
constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// Extended, so a name such as "nul.json" is the file and never the device.
fs::path native(const std::string& path) { return fs::path(system_path(path).value()); }

}  // namespace

// Returns an empty string when the shell cannot give the folder. The returned buffer is freed
// whether or not the call succeeded.
std::string documents_known_folder() {
  wchar_t* path = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path))) folder = fs::path(path).u8string();
  CoTaskMemFree(path);
  return folder;
}

void RecordsTest::SetUp() { remove_all(documents_known_folder() + "\\HarbenSim"); }
// Clearing again after the test means no records are left behind for the next test or for the
// user.
void RecordsTest::TearDown() { SetUp(); }

DocumentsFolderSetting::DocumentsFolderSetting(const std::wstring& folder) {
  wchar_t old[MAX_PATH] = {};
  DWORD size = sizeof old;
  // RRF_NOEXPAND keeps a value like %USERPROFILE%\Documents unexpanded, so it can be written back
  // exactly as it was. The size is in bytes and is capped by the MAX_PATH buffer.
  RegGetValueW(HKEY_CURRENT_USER, kShellFolders, L"Personal", RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
               nullptr, old, &size);
  old_ = old;
  RegSetKeyValueW(HKEY_CURRENT_USER, kShellFolders, L"Personal", REG_EXPAND_SZ, folder.c_str(),
                  static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
}

DocumentsFolderSetting::~DocumentsFolderSetting() {
  RegSetKeyValueW(HKEY_CURRENT_USER, kShellFolders, L"Personal", REG_EXPAND_SZ, old_.c_str(),
                  static_cast<DWORD>((old_.size() + 1) * sizeof(wchar_t)));
}

// With unix_seconds 0 the file keeps the time it was written; any other value becomes its
// last-write time.
void put_file(const std::string& path, const std::string& bytes, long long unix_seconds) {
  fs::create_directories(native(path).parent_path());
  std::ofstream(native(path), std::ios::binary) << bytes;
  if (unix_seconds) {
    // FILETIME counts 100 ns ticks from 1601.
    ULARGE_INTEGER ticks;
    // The constant is the number of seconds from 1601 to 1970. For example, unix_seconds 1 gives
    // (1 + 11644473600) × 10^7 = 116444736010000000 ticks.
    ticks.QuadPart = (static_cast<unsigned long long>(unix_seconds) + 11644473600ull) * 10000000ull;
    FILETIME t{ticks.LowPart, ticks.HighPart};
    // The ofstream above was a temporary and is already closed, so the file is complete before its
    // time is set. FILE_WRITE_ATTRIBUTES is enough for SetFileTime, which changes only the
    // last-write time here.
    HANDLE h = CreateFileW(native(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    SetFileTime(h, nullptr, nullptr, &t);
    CloseHandle(h);
  }
}

// A file that is missing or cannot be read comes back as an empty string.
std::string slurp(const std::string& path) {
  std::ifstream in(native(path), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool exists(const std::string& path) {
  std::error_code ignored;
  // symlink_status makes a dangling link count as existing. An error gives a status of none, which
  // reads as not existing.
  return fs::exists(fs::symlink_status(native(path), ignored));
}

void remove_all(const std::string& path) {
  std::error_code ignored;
  // Errors are ignored, so removing a path that is already gone does nothing.
  fs::remove_all(native(path), ignored);
}
