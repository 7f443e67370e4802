#pragma once

// Whether an EGL extension list (names separated by single spaces) holds `name`
// itself, not merely a longer name that begins or ends with it.
bool has_extension(const char* list, const char* name);
