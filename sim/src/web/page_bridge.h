#pragma once
// The page bridge: reading and calling the page's window properties. Nothing the
// page does here (a throwing getter, a throwing handler, a missing window) can
// unwind through the module's frame; it reads as absent or is ignored.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <emscripten/val.h>

// The page's window object; undefined when there is none.
emscripten::val page_window();

// The property of that name; undefined, null or a throwing read is absent.
std::optional<emscripten::val> js_get(const emscripten::val& object, const char* name);
// The window property when it is a primitive string, else the fallback.
std::string window_string(const char* name, std::string fallback);
// The value of name in the page URL's query, as written (see query_param).
std::optional<std::string> url_param(std::string_view name);
// The members thr, yaw, pitch and roll of the window's stick record of that
// name, each 0 where it is not a number; absent when the record is.
std::optional<std::array<double, 4>> window_axes(const char* name);
// Whether the window property of that name is absent or an empty array.
bool window_holds_nothing(const char* name);
// Calls the window function of that name with the text and a null receiver;
// what it throws is ignored, and a missing or non-function property is skipped.
void call_window_fn(const char* name, const std::string& text);
// The script world's Array.from; absent when the conversion throws.
std::optional<emscripten::val> array_from(const emscripten::val& value);
// Sets a property to a new empty array; a failure to set it is ignored.
void set_empty_array(const emscripten::val& object, const char* name);
