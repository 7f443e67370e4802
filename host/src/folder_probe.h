// Whether a folder can take new files, asked before a component that fails there
// without a word is handed the folder.
#pragma once
#include <string>

#include "os.h"

// Creates the folder when it is missing, then makes and removes a small file in
// it. False when any of that fails (a read-only folder, a file in its place).
bool folder_takes_files(Os& os, const std::string& folder);
