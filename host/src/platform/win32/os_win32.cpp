// The OS layer on Windows: wide-character file functions on extended paths.
#include <windows.h>
#include <bcrypt.h>
#include <shellapi.h>

#include <vector>

#include "command_line.h"
#include "os_win32.h"
#include "relative_parts.h"
#include "wide_text.h"

// A symbolic link, junction or mount point: a name for another place. Other reparse
// points (the placeholders of a synced Documents folder, deduplicated files) hold
// their own data where they are. Some file systems (and wine) report the reparse
// attribute without its tag; what cannot be told apart from a link is not
// followed either.
bool is_link_entry(DWORD attributes, DWORD reparse_tag) {
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && (reparse_tag == 0 || IsReparseTagNameSurrogate(reparse_tag));
}

std::string os_error_text(int code) {
  wchar_t* message = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::wstring text = n ? std::wstring(message, n) : L"Unknown error";
  LocalFree(message);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  return from_wide(text) + " (os error " + std::to_string(code) + ")";
}

SaveFault save_fault(int code) {
  switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return SaveFault::no_space;
    case ERROR_WRITE_PROTECT:
      return SaveFault::read_only;
    case ERROR_ACCESS_DENIED:
      return SaveFault::no_permission;
    // A plain file where a folder of the path must be.
    case ERROR_ALREADY_EXISTS:
    case ERROR_DIRECTORY:
      return SaveFault::not_a_folder;
    // Held open by another program; also a temporary file removed while another
    // program holds it, whose name stays taken until that program lets go.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_FILE_EXISTS:
      return SaveFault::in_use;
    // A folder of the path is not there: a drive that is not plugged in, a folder
    // removed while the record was being saved.
    case ERROR_PATH_NOT_FOUND:
      return SaveFault::folder_missing;
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_IO_DEVICE:
    case ERROR_CRC:
      return SaveFault::drive_lost;
    default:
      return SaveFault::other;
  }
}

namespace {

Status error_status(DWORD code) { return os_failure(static_cast<int>(code)); }
Status last_error() { return error_status(GetLastError()); }

// A path that cannot be named exactly (a NUL byte, bytes that are not UTF-8).
Status unnameable() { return error_status(ERROR_INVALID_NAME); }

FileRead read_fault(FileRead::Fault fault) {
  FileRead r;
  r.fault = fault;
  return r;
}

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (valid()) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

// Whether the entry `path` names is a link, by what a listing of it reports: a
// lookup that opens nothing and follows no link. Only called for a path that exists,
// which therefore holds no wildcard.
bool entry_is_link(const std::wstring& path, DWORD attributes) {
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(path.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return true;
  FindClose(search);
  return is_link_entry(found.dwFileAttributes, found.dwReserved0);
}

std::int64_t unix_nanoseconds(FILETIME t) {
  constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000;
  std::int64_t ticks = static_cast<std::int64_t>(ULARGE_INTEGER{{t.dwLowDateTime, t.dwHighDateTime}}.QuadPart);
  return (ticks - kTicksFrom1601To1970) * 100;
}

// The rename through the file's own handle that a replacing rename falls back on:
// it also replaces a file that another program holds open with delete sharing.
DWORD rename_by_handle(const std::wstring& from, const std::wstring& to) {
  Handle file(CreateFileW(from.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return GetLastError();
  size_t name_bytes = to.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(offsetof(FILE_RENAME_INFO, FileName) + name_bytes + sizeof(wchar_t), 0);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(name_bytes);
  to.copy(info->FileName, to.size());
  if (!SetFileInformationByHandle(file.get(), FileRenameInfoEx, info, static_cast<DWORD>(buffer.size())))
    return GetLastError();
  return ERROR_SUCCESS;
}

}  // namespace

std::optional<std::string> Win32Os::env(const char* name) const {
  std::optional<std::wstring> key = to_wide(name);
  if (!key) return std::nullopt;
  DWORD n = GetEnvironmentVariableW(key->c_str(), nullptr, 0);
  if (n == 0) return std::nullopt;
  std::wstring value(n, L'\0');
  n = GetEnvironmentVariableW(key->c_str(), value.data(), n);
  value.resize(n);
  return from_wide(value);
}

FileRead Win32Os::read_file(const std::string& path, size_t max_bytes) const {
  size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return read_fault(FileRead::Fault::unreadable);
  return read_file_below(path.substr(0, slash), path.substr(slash + 1), max_bytes);
}

FileRead Win32Os::read_file_below(const std::string& folder, const std::string& relative, size_t max_bytes) const {
  using Fault = FileRead::Fault;
  std::optional<std::vector<std::string>> plain = plain_parts(relative, "/\\");
  if (!plain) return read_fault(Fault::not_a_file);
  const std::vector<std::string>& parts = *plain;
  std::optional<std::wstring> path = system_path(folder);
  if (!path) return read_fault(Fault::unreadable);
  // The records folder itself may be a link (a moved Documents folder); below it no
  // link is followed, so a planted one cannot lead out of it.
  for (size_t i = 0; i < parts.size(); ++i) {
    std::optional<std::wstring> part = to_wide(parts[i]);
    if (!part) return read_fault(Fault::unreadable);
    *path += L'\\' + *part;
    DWORD attributes = GetFileAttributesW(path->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return read_fault(Fault::unreadable);
    bool last = i + 1 == parts.size();
    if (entry_is_link(*path, attributes) || (!last && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) ||
        (last && (attributes & FILE_ATTRIBUTE_DIRECTORY)))
      return read_fault(Fault::not_a_file);
  }
  Handle file(CreateFileW(path->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.valid()) return read_fault(Fault::unreadable);
  // Checked again on what was opened: the entry may have been replaced meanwhile.
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!GetFileInformationByHandleEx(file.get(), FileAttributeTagInfo, &tag, sizeof tag))
    return read_fault(Fault::unreadable);
  if (is_link_entry(tag.FileAttributes, tag.ReparseTag) || (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
      GetFileType(file.get()) != FILE_TYPE_DISK)
    return read_fault(Fault::not_a_file);
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return read_fault(Fault::unreadable);
  if (static_cast<std::uint64_t>(size.QuadPart) > max_bytes) return read_fault(Fault::too_large);
  FileRead r;
  r.fault = Fault::none;
  r.text.reserve(static_cast<size_t>(size.QuadPart));
  char buf[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file.get(), buf, sizeof buf, &n, nullptr)) return read_fault(Fault::unreadable);
    if (n == 0) break;
    // A file that grows while it is read is bounded all the same.
    if (r.text.size() + n > max_bytes) return read_fault(Fault::too_large);
    r.text.append(buf, n);
  }
  return r;
}

Status Win32Os::write_new_file(const std::string& path, std::string_view bytes, bool durable) {
  std::optional<std::wstring> p = system_path(path);
  if (!p) return unnameable();
  // CREATE_NEW also refuses a link in the file's place, dangling or not.
  Handle file(CreateFileW(p->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.valid()) return last_error();
  while (!bytes.empty()) {
    DWORD n = 0;
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    if (!WriteFile(file.get(), bytes.data(), chunk, &n, nullptr)) return last_error();
    bytes.remove_prefix(n);
  }
  if (durable && !FlushFileBuffers(file.get())) return last_error();
  return Status::done();
}

Status Win32Os::remove_file(const std::string& path) {
  std::optional<std::wstring> p = system_path(path);
  if (!p) return unnameable();
  DWORD attributes = GetFileAttributesW(p->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Status::done();
  // A link to a folder is removed as a folder entry; never what it points to.
  bool removed = (attributes & FILE_ATTRIBUTE_DIRECTORY) && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
                     ? RemoveDirectoryW(p->c_str())
                     : DeleteFileW(p->c_str());
  if (!removed && GetLastError() != ERROR_FILE_NOT_FOUND) return last_error();
  return Status::done();
}

Status Win32Os::create_folders(const std::string& path) {
  std::optional<std::wstring> p = system_path(path);
  if (!p) return unnameable();
  std::vector<std::wstring> missing;
  std::wstring at = *p;
  size_t root = root_length(at);
  for (;;) {
    DWORD attributes = GetFileAttributesW(at.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return error_status(ERROR_ALREADY_EXISTS);
      break;
    }
    missing.push_back(at);
    size_t cut = at.find_last_of(L'\\');
    if (cut == std::wstring::npos || cut <= root) break;
    at.resize(cut);
  }
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    if (!CreateDirectoryW(folder->c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return last_error();
  }
  return Status::done();
}

Status Win32Os::rename_replace(const std::string& from, const std::string& to) {
  std::optional<std::wstring> source = system_path(from), target = system_path(to);
  if (!source || !target) return unnameable();
  if (MoveFileExW(source->c_str(), target->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return Status::done();
  DWORD first = GetLastError();
  if (first != ERROR_ACCESS_DENIED) return error_status(first);
  DWORD second = rename_by_handle(*source, *target);
  if (second == ERROR_SUCCESS) return Status::done();
  return error_status(second == ERROR_DIR_NOT_EMPTY ? second : first);
}

bool Win32Os::list_folder(const std::string& path, std::vector<DirEntry>& out) const {
  std::optional<std::wstring> p = system_path(path);
  if (!p) return false;
  if (p->empty() || p->back() != L'\\') *p += L'\\';
  *p += L'*';
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(p->c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    // Only what the listing itself reports: no entry is opened.
    DirEntry e;
    e.name = from_wide(name);
    if (is_link_entry(found.dwFileAttributes, found.dwReserved0)) e.kind = DirEntry::Kind::link;
    else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) e.kind = DirEntry::Kind::folder;
    else e.kind = DirEntry::Kind::file;
    e.size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    e.mtime_ns = unix_nanoseconds(found.ftLastWriteTime);
    out.push_back(std::move(e));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
}

bool Win32Os::is_plain_folder(const std::string& path) const {
  std::optional<std::wstring> p = system_path(path);
  if (!p) return false;
  DWORD attributes = GetFileAttributesW(p->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !entry_is_link(*p, attributes);
}

bool Win32Os::is_read_only(const std::string& path) const {
  std::optional<std::wstring> p = system_path(path);
  if (!p) return false;
  DWORD attributes = GetFileAttributesW(p->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

Status Win32Os::open_folder(const std::string& path) {
  std::optional<std::wstring> folder = to_wide(path);
  if (!folder) return unnameable();
  for (wchar_t& c : *folder)
    if (c == L'/') c = L'\\';
  // Named by its full path: a bare "explorer" is looked for in the program's own
  // folder and the working folder first, where anyone may have put one.
  wchar_t windows[MAX_PATH];
  UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return last_error();
  std::wstring program = std::wstring(windows, length) + L"\\explorer.exe";
  std::wstring command = L"explorer " + command_line_argument(*folder);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &started))
    return last_error();
  // Not waited for: the shell shows the folder on its own.
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return Status::done();
}

Status Win32Os::open_in_browser(const std::string& url) {
  std::optional<std::wstring> address = to_wide(url);
  if (!address) return unnameable();
  // The desktop's handler for the address's scheme, its default browser; not waited for.
  SHELLEXECUTEINFOW run{};
  run.cbSize = sizeof run;
  run.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  run.lpVerb = L"open";
  run.lpFile = address->c_str();
  run.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&run)) return last_error();
  return Status::done();
}

Result<std::string> Win32Os::random_bytes(size_t count) const {
  std::string bytes(count, '\0');
  if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(bytes.data()), static_cast<ULONG>(count),
                                      BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
    return Result<std::string>::fail(os_error_text(ERROR_GEN_FAILURE));
  return Result<std::string>::ok(std::move(bytes));
}

Result<std::string> Win32Os::hmac_sha256(std::string_view key, std::string_view message) const {
  using R = Result<std::string>;
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (!BCRYPT_SUCCESS(
          BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG)))
    return R::fail(os_error_text(ERROR_GEN_FAILURE));
  auto bytes = [](std::string_view text) { return reinterpret_cast<PUCHAR>(const_cast<char*>(text.data())); };
  std::string digest(32, '\0');
  BCRYPT_HASH_HANDLE hash = nullptr;
  bool done = BCRYPT_SUCCESS(
                  BCryptCreateHash(algorithm, &hash, nullptr, 0, bytes(key), static_cast<ULONG>(key.size()), 0)) &&
              BCRYPT_SUCCESS(BCryptHashData(hash, bytes(message), static_cast<ULONG>(message.size()), 0)) &&
              BCRYPT_SUCCESS(BCryptFinishHash(hash, bytes(digest), static_cast<ULONG>(digest.size()), 0));
  if (hash) BCryptDestroyHash(hash);
  BCryptCloseAlgorithmProvider(algorithm, 0);
  if (!done) return R::fail(os_error_text(ERROR_GEN_FAILURE));
  return R::ok(std::move(digest));
}
