#include "replace_file.h"

Status replace_file(Os& os, const std::string& path, std::string_view bytes) {
  std::string temporary = path + ".tmp";
  if (Status s = os.remove_file(temporary); !s.ok()) return s;
  Status s = os.write_new_file(temporary, bytes, true);
  if (s.ok()) s = os.rename_replace(temporary, path);
  // Each record has a name of its own, so no later save would meet this one.
  if (!s.ok()) os.remove_file(temporary);
  return s;
}
