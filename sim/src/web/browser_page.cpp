#include "browser_page.h"

#include "page_bridge.h"

using emscripten::val;

StickInput BrowserPage::sticks() {
  std::optional<val> in = js_get(page_window(), "droneIn");
  if (!in) return {};
  return StickInput{in_axis(*in, "thr"), in_axis(*in, "yaw"), in_axis(*in, "pitch"), in_axis(*in, "roll")};
}

std::vector<std::string> BrowserPage::queued_commands() {
  std::vector<std::string> commands;
  std::optional<val> queue = js_get(page_window(), "droneCmds");
  if (!queue) return commands;
  // Array.from gives the page's array as a copy, and anything iterable or
  // array-like (a string: its characters) as an array.
  std::optional<val> items = array_from(*queue);
  if (!items) return commands;
  const unsigned length = (*items)["length"].as<unsigned>();
  for (unsigned i = 0; i < length; ++i) {
    val item = (*items)[i];
    if (item.isString()) commands.push_back(item.as<std::string>());
  }
  return commands;
}

void BrowserPage::replace_queue() { set_empty_array(page_window(), "droneCmds"); }

void BrowserPage::call(const char* function, const std::string& text) { call_window_fn(function, text); }
