// Whether a folder can take new files, asked before a component that fails there
// without a word is handed the folder.
#pragma once
#include <string>

#include "os.h"

// Creates the folder when it is missing, then writes and removes a file of `bytes`
// bytes in it. False when any of that fails (a read-only folder, a file in its
// place, a disk without that much room).
bool folder_takes_files(Os& os, const std::string& folder, size_t bytes);
