#include "folder_probe.h"

#include "user_folders.h"

bool folder_takes_files(Os& os, const std::string& folder, size_t bytes) {
  if (!os.create_folders(folder).ok()) return false;
  // A probe left behind by a process that died between the two steps is removed first.
  std::string probe = folder + kPathSeparator + ".write-probe";
  os.remove_file(probe);
  bool written = os.write_new_file(probe, std::string(bytes, ' '), false).ok();
  os.remove_file(probe);
  return written;
}
