#include "page_storage.h"

#include "folder_probe.h"
#include "user_folders.h"

std::string page_storage_folder(const std::string& data_folder) {
  return data_folder + kPathSeparator + "localstorage";
}

std::string page_storage_database(const std::string& data_folder) {
  return page_storage_folder(data_folder) + kPathSeparator + "drone_localhost_0.localstorage";
}

bool page_storage_kept(Os& os, const std::string& data_folder, size_t bytes) {
  if (!folder_takes_files(os, page_storage_folder(data_folder), bytes)) return false;
  // SQLite opens the database for reading only when it may not write the database
  // itself, its write-ahead log or the log's index.
  std::string database = page_storage_database(data_folder);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    if (os.is_read_only(database + suffix)) return false;
  }
  return true;
}
