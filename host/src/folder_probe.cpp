#include "folder_probe.h"

#include "user_folders.h"

bool folder_takes_files(Os& os, const std::string& folder) {
  if (!os.create_folders(folder).ok()) return false;
  // A probe left behind by a process that died between the two steps is removed first.
  std::string probe = folder + kPathSeparator + ".write-probe";
  os.remove_file(probe);
  if (!os.write_new_file(probe, "", false).ok()) return false;
  os.remove_file(probe);
  return true;
}
