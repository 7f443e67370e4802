/*
 * Implements the test Os on top of SystemOs. Each instance makes its own temporary root with a
 * home inside and answers environment lookups from its own map instead of the process's. Renames,
 * writes, listings or folder opening fail when a test sets the matching field, and every other
 * call is handed to the real layer. Folder opening only records the path. The free helpers set up
 * and inspect files directly, outside the Os.
 */
#include "scratch.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

ScratchOs::ScratchOs() {
  // mkdtemp replaces the trailing XXXXXX in place, so it needs the string's own writable buffer.
  std::string pattern = (std::filesystem::temp_directory_path() / "host-test-XXXXXX").string();
  root = mkdtemp(pattern.data());
  vars["HOME"] = root + "/home";
  // Only the home folder is made here; the config folder is left for a test to create.
  vars["XDG_CONFIG_HOME"] = root + "/home/.config";
  std::filesystem::create_directories(vars["HOME"]);
}

ScratchOs::~ScratchOs() {
  std::error_code ignored;
  // The error_code form keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(root, ignored);
}

std::optional<std::string> ScratchOs::env(const char* name) const {
  auto it = vars.find(name);
  if (it == vars.end()) return std::nullopt;
  return it->second;
}

Status ScratchOs::rename_replace(const std::string& from, const std::string& to) {
  if (fail_rename) return os_failure(fail_rename);
  return SystemOs::rename_replace(from, to);
}

Status ScratchOs::write_new_file(const std::string& path, std::string_view bytes, bool durable) {
  // Tests run as root, where a read-only mode bit stops nobody.
  if (path == refuse_writes_to) return os_failure(EACCES);
  // This is recorded before the torn-write check, so a durable write that is then torn still
  // appears in the list.
  if (durable) durable_writes.push_back(path);
  // With torn_writes at 100, a 400-byte write leaves its first 100 bytes on disk and returns
  // torn_write_error. Writes of 100 bytes or fewer pass whole.
  if (torn_writes && bytes.size() > *torn_writes) {
    SystemOs::write_new_file(path, bytes.substr(0, *torn_writes), durable);
    return os_failure(torn_write_error);
  }
  return SystemOs::write_new_file(path, bytes, durable);
}

bool ScratchOs::list_folder(const std::string& path, std::vector<DirEntry>& out) const {
  if (path == refuse_listing_of) return false;
  return SystemOs::list_folder(path, out);
}

Status ScratchOs::open_folder(const std::string& path) {
  if (fail_open) return os_failure(fail_open);
  opened.push_back(path);
  return Status::done();
}

void put_file(const std::string& path, const std::string& bytes, long mtime_seconds) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
  // Zero keeps the time the write gave. Any other value sets both access and modification times to
  // that second.
  if (mtime_seconds) {
    struct timeval times[2] = {{mtime_seconds, 0}, {mtime_seconds, 0}};
    utimes(path.c_str(), times);
  }
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// lstat does not follow links, so a link to nowhere still counts as existing.
bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}
