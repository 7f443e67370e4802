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
  return folder_takes_files(os, page_storage_folder(data_folder), bytes) &&
         !os.is_read_only(page_storage_database(data_folder));
}
