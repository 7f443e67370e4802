/*
 * Each script helper wraps its work in try/catch and reports failure as handle 0 or as a 0/1
 * result. The C++ wrappers turn a zero handle into an empty optional. Reads from C++ go through
 * bridge_get, and owned() adopts the handle it returns, so the val releases it when dropped;
 * window_string and url_param chain these reads from the cached window. The per-frame paths (stick
 * axes, the empty-queue check, calling a window function) look the window property up by name
 * inside the script and cross once, building no val in C++.
 */
#include "page_bridge.h"

#include <emscripten/emscripten.h>

#include "url_query.h"

using emscripten::EM_VAL;
using emscripten::val;

namespace {

// Handle 0 stands for "absent" coming back from these helpers.
EM_JS(EM_VAL, bridge_get, (EM_VAL object, const char* name), {
  try {
    const v = Emval.toValue(object)[UTF8ToString(name)];
    // Undefined and null both map to 0, so a property holding null reads like a missing one; other
    // falsy values such as 0 or an empty string still get a handle.
    return v === undefined || v === null ? 0 : Emval.toHandle(v);
  } catch (e) {
    return 0;
  }
});

// One crossing a frame for each of these: the module reads the sticks, looks at
// the command queue and hands over its state in every frame.
EM_JS(void, bridge_call_window, (const char* name, const char* text, size_t length), {
  let fn;
  try {
    // Reading window is inside the try, so a missing global window or a throwing getter returns
    // before anything is called.
    fn = globalThis.window[UTF8ToString(name)];
  } catch (e) {
    return;
  }
  if (typeof fn !== 'function') return;
  try {
    // The function is called with a null receiver and one argument, the text decoded from at most
    // length bytes of the string's buffer.
    Reflect.apply(fn, null, [UTF8ToString(text, length)]);
  } catch (e) {
  }
});

// Writes four doubles at out, in the order thr, yaw, pitch, roll, so out must have room for four;
// out >> 3 turns the byte address into a HEAPF64 index.
EM_JS(int, bridge_read_axes, (const char* name, double* out), {
  let record;
  try {
    record = globalThis.window[UTF8ToString(name)];
  } catch (e) {
    return 0;
  }
  if (record === undefined || record === null) return 0;
  ['thr', 'yaw', 'pitch', 'roll'].forEach((key, i) => {
    let v;
    try {
      // A throwing getter on one member leaves v undefined, so only that member becomes 0 and the
      // rest are still read.
      v = record[key];
    } catch (e) {
    }
    HEAPF64[(out >> 3) + i] = typeof v === 'number' ? v : 0;
  });
  return 1;
});

EM_JS(int, bridge_holds_nothing, (const char* name), {
  try {
    const v = globalThis.window[UTF8ToString(name)];
    // Only a real Array of length 0 counts as empty; an array-like object or any other non-null
    // value counts as holding something.
    return v === undefined || v === null || (Array.isArray(v) && v.length === 0) ? 1 : 0;
  } catch (e) {
    return 1;
  }
});

EM_JS(EM_VAL, bridge_array_from, (EM_VAL value), {
  try {
    // Array.from copies into a fresh array; null or undefined make it throw, which comes back as
    // handle 0.
    return Emval.toHandle(Array.from(Emval.toValue(value)));
  } catch (e) {
    return 0;
  }
});

EM_JS(void, bridge_set_empty_array, (EM_VAL object, const char* name), {
  try {
    // A new array is assigned rather than the old one emptied, so an array the page still holds
    // keeps its items.
    Emval.toValue(object)[UTF8ToString(name)] = [];
  } catch (e) {
  }
});

// Only a nonzero handle is adopted, so absent never becomes a val that would release handle 0.
std::optional<val> owned(EM_VAL handle) {
  if (!handle) return std::nullopt;
  return val::take_ownership(handle);
}

}  // namespace

// Looked up once: the page's window stays the same object for the page's life, and
// the module asks for it several times in every frame.
val page_window() {
  static const val window = val::global("window");
  return window;
}

std::optional<val> js_get(const val& object, const char* name) {
  return owned(bridge_get(object.as_handle(), name));
}

std::string window_string(const char* name, std::string fallback) {
  std::optional<val> v = js_get(page_window(), name);
  // isString is true only for a primitive string, so a String object, a number or any other value
  // gives the fallback.
  if (v && v->isString()) return v->as<std::string>();
  return fallback;
}

std::optional<std::string> url_param(std::string_view name) {
  std::optional<val> location = js_get(page_window(), "location");
  if (!location) return std::nullopt;
  std::optional<val> search = js_get(*location, "search");
  if (!search || !search->isString()) return std::nullopt;
  // location.search keeps its leading question mark, and it is passed whole; a missing location or
  // a non-string search is absent.
  return query_param(search->as<std::string>(), name);
}

std::optional<std::array<double, 4>> window_axes(const char* name) {
  std::array<double, 4> axes{};
  // When the record is absent, the zeroes already in the array are discarded.
  if (!bridge_read_axes(name, axes.data())) return std::nullopt;
  return axes;
}

bool window_holds_nothing(const char* name) { return bridge_holds_nothing(name) != 0; }

void call_window_fn(const char* name, const std::string& text) { bridge_call_window(name, text.data(), text.size()); }

std::optional<val> array_from(const val& value) { return owned(bridge_array_from(value.as_handle())); }

void set_empty_array(const val& object, const char* name) { bridge_set_empty_array(object.as_handle(), name); }
