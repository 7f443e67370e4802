/*
 * Sorts a navigation by its address: the own origin, a path below it, or a blob: address wrapping
 * either one loads; a clicked web address opens outside; anything else is refused.
 */
#include "navigation.h"

#include <string>

namespace {

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool is_own_address(std::string_view uri, std::string_view own_origin) {
  return uri == own_origin || starts_with(uri, std::string(own_origin) + "/");
}

}  // namespace

Navigation judge_navigation(std::string_view uri, std::string_view own_origin, bool user_gesture) {
  if (is_own_address(uri, own_origin)) return Navigation::load;
  if (starts_with(uri, "blob:") && is_own_address(uri.substr(5), own_origin)) return Navigation::load;
  // Only on a click: a script alone must not start programs on the desktop.
  bool web_address = starts_with(uri, "https://") || starts_with(uri, "http://");
  if (web_address && user_gesture) return Navigation::open_outside;
  return Navigation::refuse;
}
