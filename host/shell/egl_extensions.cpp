/*
 * Finds a whole name in a space-separated EGL list: a strstr hit counts only between the list's
 * start or a space and a space or the end.
 */
#include "egl_extensions.h"

#include <cstring>

bool has_extension(const char* list, const char* name) {
  if (!list) return false;
  size_t length = std::strlen(name);
  for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name)) {
    if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
  }
  return false;
}
