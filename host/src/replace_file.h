// Replacing a whole file so that a crash or a kill at any moment leaves either the
// old content or the new one, never a torn or empty file.
#pragma once
#include <string>
#include <string_view>

#include "os.h"
#include "result.h"

// Writes `bytes` to "<path>.tmp", flushed to the disk, then renames it over `path`.
// A stale temporary file of an earlier killed write, or a link planted in its
// place, is removed first, and the new one is created exclusively, so the write
// never goes through a link. A failed write or rename removes the temporary file.
Status replace_file(Os& os, const std::string& path, std::string_view bytes);
