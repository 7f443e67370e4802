#include <dirent.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "os_posix.h"
#include "relative_parts.h"

extern char** environ;

std::string os_error_text(int code) {
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

SaveFault save_fault(int code) {
  switch (code) {
    case ENOSPC:
    case EDQUOT:
      return SaveFault::no_space;
    case EROFS:
      return SaveFault::read_only;
    case EACCES:
    case EPERM:
      return SaveFault::no_permission;
    // A plain file where a folder of the path must be, or a link that leads back
    // into itself.
    case EEXIST:
    case ENOTDIR:
    case ELOOP:
      return SaveFault::not_a_folder;
    // A folder of the path is not there: a link to a disk that is not plugged in
    // or mounted, or a folder removed while the record was being saved.
    case ENOENT:
      return SaveFault::folder_missing;
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ESTALE:
      return SaveFault::drive_lost;
    default:
      return SaveFault::other;
  }
}

namespace {

Status last_error() { return os_failure(errno); }

// A path with a NUL byte would be cut short by the system and name another file.
bool cut_short(const std::string& path) { return path.find('\0') != std::string::npos; }

std::string parent_of(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// After a rename the new name lives in the folder's own data, which must reach the
// disk too or a crash can bring back the old name.
void sync_folder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Closes the descriptor it holds when it goes out of scope.
struct Descriptor {
  int fd = -1;
  explicit Descriptor(int f) : fd(f) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  void reset(int f) {
    if (fd >= 0) ::close(fd);
    fd = f;
  }
  int release() { return std::exchange(fd, -1); }
};

FileRead read_fault(FileRead::Fault fault) {
  FileRead r;
  r.fault = fault;
  return r;
}

// The whole of an opened file, checked again on what was opened (the entry may
// have been replaced since it was looked at), and bounded while it is read.
FileRead read_plain_file(int fd, size_t max_bytes) {
  using Fault = FileRead::Fault;
  struct stat st;
  if (::fstat(fd, &st) != 0) return read_fault(Fault::unreadable);
  if (!S_ISREG(st.st_mode)) return read_fault(Fault::not_a_file);
  if (static_cast<std::uint64_t>(st.st_size) > max_bytes) return read_fault(Fault::too_large);
  FileRead r;
  r.fault = Fault::none;
  r.text.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return read_fault(Fault::unreadable);
    }
    if (n == 0) break;
    // A file that grows while it is read is bounded all the same.
    if (r.text.size() + static_cast<size_t>(n) > max_bytes) return read_fault(Fault::too_large);
    r.text.append(buf, static_cast<size_t>(n));
  }
  return r;
}

// Why opening `name` in `dir` without following a link failed: a link is no plain
// entry, anything else (missing, no access) is a failed read.
FileRead::Fault open_fault(int dir, const char* name) {
  struct stat st;
  bool link = ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
  return link ? FileRead::Fault::not_a_file : FileRead::Fault::unreadable;
}

// Starts `program` with one argument and does not wait for it.
Status start_detached(const char* program, const std::string& argument) {
  pid_t pid = 0;
  const char* argv[] = {program, argument.c_str(), nullptr};
  int rc = ::posix_spawnp(&pid, program, nullptr, nullptr, const_cast<char* const*>(argv), environ);
  if (rc != 0) return os_failure(rc);
  // Reaped when it ends so no zombie process stays behind; without a thread for
  // that it stays one until the program ends, which harms nothing.
  try {
    std::thread([pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
  }
  return Status::done();
}

}  // namespace

std::optional<std::string> PosixOs::env(const char* name) const {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

FileRead PosixOs::read_file(const std::string& path, size_t max_bytes) const {
  using Fault = FileRead::Fault;
  if (cut_short(path)) return read_fault(Fault::unreadable);
  // Looked at before opening, so a named pipe or a device is never opened at all.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return read_fault(Fault::unreadable);
  if (!S_ISREG(st.st_mode)) return read_fault(Fault::not_a_file);
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.fd < 0) return read_fault(Fault::unreadable);
  return read_plain_file(file.fd, max_bytes);
}

FileRead PosixOs::read_file_below(const std::string& folder, const std::string& relative, size_t max_bytes) const {
  using Fault = FileRead::Fault;
  if (cut_short(folder) || cut_short(relative)) return read_fault(Fault::unreadable);
  std::optional<std::vector<std::string>> plain = plain_parts(relative, "/");
  if (!plain) return read_fault(Fault::not_a_file);
  const std::vector<std::string>& parts = *plain;

  // The records folder itself may be a link (a moved Documents folder); below it
  // every step is opened relative to the last without following a link, so a
  // planted link cannot lead out of it.
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd < 0) return read_fault(Fault::unreadable);
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    int next = ::openat(dir.fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return read_fault(open_fault(dir.fd, parts[i].c_str()));
    dir.reset(next);
  }
  // Looked at before opening, so a named pipe or a device is never opened at all.
  struct stat st;
  if (::fstatat(dir.fd, parts.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return read_fault(Fault::unreadable);
  if (!S_ISREG(st.st_mode)) return read_fault(Fault::not_a_file);
  Descriptor file(::openat(dir.fd, parts.back().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.fd < 0) return read_fault(open_fault(dir.fd, parts.back().c_str()));
  return read_plain_file(file.fd, max_bytes);
}

Status PosixOs::write_new_file(const std::string& path, std::string_view bytes, bool durable) {
  if (cut_short(path)) return os_failure(EINVAL);
  // O_EXCL also refuses a link in the file's place, dangling or not.
  Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (file.fd < 0) return last_error();
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(file.fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (durable && ::fsync(file.fd) != 0) return last_error();
  if (::close(file.release()) != 0) return last_error();
  return Status::done();
}

Status PosixOs::remove_file(const std::string& path) {
  if (cut_short(path)) return os_failure(EINVAL);
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return last_error();
  return Status::done();
}

Status PosixOs::create_folders(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Status::done();
    return os_failure(EEXIST);
  }
  std::string parent = parent_of(path);
  if (parent != path) {
    Status up = create_folders(parent);
    if (!up.ok()) return up;
  }
  if (::mkdir(path.c_str(), 0755) == 0) return Status::done();
  if (errno != EEXIST) return last_error();
  // Made meanwhile by another program, which is fine, or a link to a folder that
  // is not there (moved away, on a drive pulled out), which mkdir does not follow
  // and no file can be written through.
  if (::stat(path.c_str(), &st) != 0) return last_error();
  return S_ISDIR(st.st_mode) ? Status::done() : os_failure(EEXIST);
}

Status PosixOs::rename_replace(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return last_error();
  sync_folder(parent_of(to));
  return Status::done();
}

bool PosixOs::list_folder(const std::string& path, std::vector<DirEntry>& out) const {
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return false;
  int dfd = ::dirfd(dir);
  for (;;) {
    errno = 0;
    struct dirent* ent = ::readdir(dir);
    if (!ent) break;
    if (std::strcmp(ent->d_name, ".") == 0 || std::strcmp(ent->d_name, "..") == 0) continue;
    // lstat-style look-up: the entry itself, never what a link points to.
    struct stat st;
    if (::fstatat(dfd, ent->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    DirEntry e;
    e.name = ent->d_name;
    if (S_ISLNK(st.st_mode)) e.kind = DirEntry::Kind::link;
    else if (S_ISDIR(st.st_mode)) e.kind = DirEntry::Kind::folder;
    else if (S_ISREG(st.st_mode)) e.kind = DirEntry::Kind::file;
    e.size = static_cast<std::uint64_t>(st.st_size);
    e.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    out.push_back(std::move(e));
  }
  ::closedir(dir);
  return true;
}

bool PosixOs::is_plain_folder(const std::string& path) const {
  struct stat st;
  return !cut_short(path) && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PosixOs::is_read_only(const std::string& path) const {
  struct stat st;
  if (cut_short(path) || ::stat(path.c_str(), &st) != 0) return false;
  // Root may write any file: the mode bits say what the user meant.
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

Status PosixOs::open_folder(const std::string& path) { return start_detached("xdg-open", path); }

Status PosixOs::open_in_browser(const std::string& url) { return start_detached("xdg-open", url); }

Result<std::string> PosixOs::random_bytes(size_t count) const {
  std::string bytes(count, '\0');
  for (size_t got = 0; got < count;) {
    ssize_t n = ::getrandom(bytes.data() + got, count - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Result<std::string>::fail(os_error_text(errno));
    }
    got += static_cast<size_t>(n);
  }
  return Result<std::string>::ok(std::move(bytes));
}

Result<std::string> PosixOs::hmac_sha256(std::string_view key, std::string_view message) const {
  std::string digest(EVP_MAX_MD_SIZE, '\0');
  unsigned int length = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(message.data()), message.size(),
            reinterpret_cast<unsigned char*>(digest.data()), &length))
    return Result<std::string>::fail(os_error_text(EINVAL));
  digest.resize(length);
  return Result<std::string>::ok(std::move(digest));
}
