// The few operating-system services the record store, the settings cache and the
// window need. The store is written against this interface so tests can run it in
// a scratch folder and make single operations fail, and each platform supplies
// its own implementation (system_os.h names the one this build uses).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

// A whole-file read that opens nothing but a plain file.
struct FileRead {
  enum class Fault { none, not_a_file, too_large, unreadable };
  Fault fault = Fault::unreadable;
  std::string text;  // the content, when there is no fault

  bool ok() const { return fault == Fault::none; }
};

struct DirEntry {
  enum class Kind { file, folder, link, other };
  std::string name;
  Kind kind = Kind::other;
  std::uint64_t size = 0;
  std::int64_t mtime_ns = 0;  // last write, nanoseconds since 1970
};

class Os {
 public:
  virtual ~Os() = default;
  virtual std::optional<std::string> env(const char* name) const = 0;
  // A whole system or settings file, through links: nothing but a regular file is
  // read (a device or named pipe is not_a_file), and one of more than `max_bytes`
  // is too_large, so a file that never ends cannot hold up the caller.
  virtual FileRead read_file(const std::string& path, size_t max_bytes) const = 0;
  // The regular file `relative` ("/" between parts) below `folder`. No link below
  // `folder` is followed, on the way or at the end, nothing but a regular file is
  // opened (a named pipe or device is not_a_file), and a file of more than
  // `max_bytes` is too_large without being read.
  virtual FileRead read_file_below(const std::string& folder, const std::string& relative, size_t max_bytes) const = 0;
  // Creates a new file and fails when anything, a link included, has its name; with
  // `durable` the bytes reach the disk before it returns.
  virtual Status write_new_file(const std::string& path, std::string_view bytes, bool durable) = 0;
  // Removes the entry itself (a link, never what it points to); a missing one is fine.
  virtual Status remove_file(const std::string& path) = 0;
  virtual Status create_folders(const std::string& path) = 0;
  // Replaces `to` in one step, so a reader sees the old file or the new one, never a mix.
  virtual Status rename_replace(const std::string& from, const std::string& to) = 0;
  // Entries as the system returns them; false when the folder cannot be opened.
  // A read error part-way keeps what was listed before it.
  virtual bool list_folder(const std::string& path, std::vector<DirEntry>& out) const = 0;
  // A folder itself, not a link to one.
  virtual bool is_plain_folder(const std::string& path) const = 0;
  // An existing file the user marked read-only, whether or not this process could
  // still write it (an administrator can).
  virtual bool is_read_only(const std::string& path) const = 0;
  // Starts the desktop's file manager on `path` without waiting for it.
  virtual Status open_folder(const std::string& path) = 0;
  // Starts the desktop's web browser on `url` without waiting for it.
  virtual Status open_in_browser(const std::string& url) = 0;
  // `count` bytes from the system's cryptographic random source.
  virtual Result<std::string> random_bytes(size_t count) const = 0;
  // The 32 bytes of HMAC-SHA-256(key, message), from the system's cryptography.
  virtual Result<std::string> hmac_sha256(std::string_view key, std::string_view message) const = 0;
};

// The system's message for an error number, in the form "message (os error N)".
std::string os_error_text(int code);

inline Status os_failure(int code) { return Status{os_error_text(code), code}; }

// What a system error code means for a file being saved, where a learner can act
// on it; `other` for everything else. `in_use`: another program (a virus scanner,
// a sync or backup tool) holds the file open, which Windows reports apart.
// `drive_lost`: the drive failed under the write, most often a USB stick or a
// network share gone while the system still counts it as there.
enum class SaveFault { other, no_space, read_only, no_permission, not_a_folder, folder_missing, in_use, drive_lost };
SaveFault save_fault(int code);
