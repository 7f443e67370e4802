#include "replace_file.h"

Status replace_file(Os& os, const std::string& path, std::string_view bytes) {
  std::string temporary = path + ".tmp";
  if (Status s = os.remove_file(temporary); !s.ok()) return s;
  if (Status s = os.write_new_file(temporary, bytes, true); !s.ok()) return s;
  return os.rename_replace(temporary, path);
}
