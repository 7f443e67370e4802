// The operating-system services on Windows: UTF-8 paths become wide ones, and
// links are refused where they are on POSIX.
#pragma once
#include "os.h"

// Whether a folder entry with these attributes and reparse tag (the DWORDs Windows
// reports) is a link, which the store never follows.
bool is_link_entry(unsigned long attributes, unsigned long reparse_tag);

class Win32Os : public Os {
 public:
  std::optional<std::string> env(const char* name) const override;
  FileRead read_file(const std::string& path, size_t max_bytes) const override;
  FileRead read_file_below(const std::string& folder, const std::string& relative, size_t max_bytes) const override;
  Status write_new_file(const std::string& path, std::string_view bytes, bool durable) override;
  Status remove_file(const std::string& path) override;
  Status create_folders(const std::string& path) override;
  Status rename_replace(const std::string& from, const std::string& to) override;
  bool list_folder(const std::string& path, std::vector<DirEntry>& out) const override;
  bool is_plain_folder(const std::string& path) const override;
  bool is_read_only(const std::string& path) const override;
  Status open_folder(const std::string& path) override;
  Status open_in_browser(const std::string& url) override;
  Result<std::string> random_bytes(size_t count) const override;
  Result<std::string> hmac_sha256(std::string_view key, std::string_view message) const override;
};
