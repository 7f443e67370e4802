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
    return v === undefined || v === null ? 0 : Emval.toHandle(v);
  } catch (e) {
    return 0;
  }
});

EM_JS(void, bridge_call, (EM_VAL fn, const char* text, size_t length), {
  try {
    Reflect.apply(Emval.toValue(fn), null, [UTF8ToString(text, length)]);
  } catch (e) {
  }
});

EM_JS(EM_VAL, bridge_array_from, (EM_VAL value), {
  try {
    return Emval.toHandle(Array.from(Emval.toValue(value)));
  } catch (e) {
    return 0;
  }
});

EM_JS(void, bridge_set_empty_array, (EM_VAL object, const char* name), {
  try {
    Emval.toValue(object)[UTF8ToString(name)] = [];
  } catch (e) {
  }
});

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
  if (v && v->isString()) return v->as<std::string>();
  return fallback;
}

std::optional<std::string> url_param(std::string_view name) {
  std::optional<val> location = js_get(page_window(), "location");
  if (!location) return std::nullopt;
  std::optional<val> search = js_get(*location, "search");
  if (!search || !search->isString()) return std::nullopt;
  return query_param(search->as<std::string>(), name);
}

float in_axis(const val& object, const char* key) {
  std::optional<val> v = js_get(object, key);
  return v && v->isNumber() ? static_cast<float>(v->as<double>()) : 0.0f;
}

void call_window_fn(const char* name, const std::string& text) {
  std::optional<val> fn = js_get(page_window(), name);
  if (!fn || fn->typeOf().as<std::string>() != "function") return;
  bridge_call(fn->as_handle(), text.data(), text.size());
}

std::optional<val> array_from(const val& value) { return owned(bridge_array_from(value.as_handle())); }

void set_empty_array(const val& object, const char* name) { bridge_set_empty_array(object.as_handle(), name); }
