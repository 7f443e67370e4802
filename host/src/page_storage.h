// Where the web engine keeps the page's local storage inside the program's data
// folder, and whether it can keep it there.
#pragma once
#include <string>

#include "os.h"

// The engine's folder for local storage and, in it, the one database of the page's
// origin (drone://localhost), named by the engine after scheme, host and port.
std::string page_storage_folder(const std::string& data_folder);
std::string page_storage_database(const std::string& data_folder);

// Whether what the page stores outlasts the program: the engine's own folder takes
// files (the database's journal is made beside it) and a database already there,
// with the journal files a crash left beside it, may be written. The engine passes over either failure without a word and keeps
// the storage in memory, as it does for a data folder that cannot take files.
bool page_storage_kept(Os& os, const std::string& data_folder, size_t bytes);
