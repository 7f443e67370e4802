// A scratch home folder and an Os whose environment, renames and folder opening
// the test controls.
#pragma once
#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "system_os.h"

class ScratchOs : public SystemOs {
 public:
  ScratchOs();  // HOME and XDG_CONFIG_HOME inside a new temporary folder
  ~ScratchOs() override;

  std::optional<std::string> env(const char* name) const override;
  Status rename_replace(const std::string& from, const std::string& to) override;
  Status write_new_file(const std::string& path, std::string_view bytes, bool durable) override;
  Status open_folder(const std::string& path) override;
  bool list_folder(const std::string& path, std::vector<DirEntry>& out) const override;

  std::string root;                          // the scratch folder, removed at the end
  std::map<std::string, std::string> vars;   // the environment the store sees
  int fail_rename = 0;                       // the error code of every rename, when set
  std::string refuse_writes_to;              // a path whose writes fail
  std::string refuse_listing_of;             // a folder whose listing fails
  std::optional<size_t> torn_writes;         // room for a write: a longer one keeps this many bytes and fails, as a full disk or a kill would
  int torn_write_error = EIO;                // the error code of a torn write
  std::vector<std::string> durable_writes;   // files written to reach the disk before the write returns
  std::vector<std::string> opened;           // folders handed to the file manager
  int fail_open = 0;                         // the error code of starting the file manager, when set

  std::string records() const { return vars.at("HOME") + "/Documents/HarbenSim/drone"; }
};

// Writes a file (and its folders) with a given last-write time in seconds.
void put_file(const std::string& path, const std::string& bytes, long mtime_seconds = 0);
std::string slurp(const std::string& path);
bool exists(const std::string& path);
