#include "user_folders.h"

#include <sstream>

#include "app_config.h"

namespace {

// xdg-user-dirs writes a few hundred bytes: eight entries and a comment.
constexpr size_t kMaxUserDirsBytes = 65536;

std::optional<std::string> home(const Os& os) {
  auto value = os.env("HOME");
  if (!value || value->empty() || (*value)[0] != '/') return std::nullopt;
  return value;
}

// An XDG base folder: the variable when it holds an absolute path, else the
// fallback below the home folder.
std::optional<std::string> base_folder(const Os& os, const char* variable, const char* under_home) {
  auto value = os.env(variable);
  if (value && !value->empty() && (*value)[0] == '/') return value;
  auto h = home(os);
  if (!h) return std::nullopt;
  return *h + "/" + under_home;
}

// XDG_DOCUMENTS_DIR="$HOME/Dokumente" as xdg-user-dirs writes it: a quoted value
// that is either absolute or starts with $HOME.
std::optional<std::string> user_dirs_entry(const Os& os, const std::string& home_folder) {
  auto config = base_folder(os, "XDG_CONFIG_HOME", ".config");
  if (!config) return std::nullopt;
  FileRead file = os.read_file(*config + "/user-dirs.dirs", kMaxUserDirsBytes);
  if (!file.ok()) return std::nullopt;
  std::istringstream lines(file.text);
  std::string line;
  std::optional<std::string> found;
  const std::string key = "XDG_DOCUMENTS_DIR=\"";
  while (std::getline(lines, line)) {
    if (line.compare(0, key.size(), key) != 0) continue;
    size_t end = line.rfind('"');
    if (end < key.size()) continue;
    std::string value = line.substr(key.size(), end - key.size());
    if (value.compare(0, 5, "$HOME") == 0) value = home_folder + value.substr(5);
    if (!value.empty() && value[0] == '/') found = value;
  }
  if (found) {
    while (found->size() > 1 && found->back() == '/') found->pop_back();
  }
  return found;
}

}  // namespace

std::optional<std::string> documents_folder(const Os& os) {
  auto h = home(os);
  if (!h) return std::nullopt;
  if (auto entry = user_dirs_entry(os, *h)) return entry;
  return *h + "/Documents";
}

std::optional<std::string> app_config_folder(const Os& os) {
  auto base = base_folder(os, "XDG_CONFIG_HOME", ".config");
  if (!base) return std::nullopt;
  return *base + "/" + app_config::kIdentifier;
}

std::optional<std::string> app_data_folder(const Os& os) {
  auto base = base_folder(os, "XDG_DATA_HOME", ".local/share");
  if (!base) return std::nullopt;
  return *base + "/" + app_config::kIdentifier;
}
