// The user's folders as the desktop names them (XDG base and user directories).
#pragma once
#include <optional>
#include <string>

#include "os.h"

// Between the parts of the paths the commands answer with, as the system writes them.
#ifdef _WIN32
inline constexpr char kPathSeparator[] = "\\";
#else
inline constexpr char kPathSeparator[] = "/";
#endif

// The Documents folder: the desktop's user-dirs entry, else ~/Documents.
std::optional<std::string> documents_folder(const Os& os);
// Per-user configuration folder of this application (the roaming counterpart).
std::optional<std::string> app_config_folder(const Os& os);
// Per-user data folder of this application (web view profile and storage).
std::optional<std::string> app_data_folder(const Os& os);
