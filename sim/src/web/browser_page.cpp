/*
 * Reads the page's stick axes and command queue from window properties and calls page functions
 * through page_bridge helpers. queued_commands only reads droneCmds, and replace_queue then resets
 * it to an empty array; a caller that reads without replacing gets the same commands again.
 */
#include "browser_page.h"

#include "page_bridge.h"

using emscripten::val;

StickInput BrowserPage::sticks() {
  const std::optional<std::array<double, 4>> axes = window_axes("droneIn");
  // With no axes, the sticks return the default-constructed input.
  if (!axes) return {};
  const auto axis = [&](int i) { return static_cast<float>((*axes)[i]); };
  return StickInput{axis(0), axis(1), axis(2), axis(3)};
}

std::vector<std::string> BrowserPage::queued_commands() {
  std::vector<std::string> commands;
  // An absent queue yields an empty list.
  if (window_holds_nothing("droneCmds")) return commands;
  std::optional<val> queue = js_get(page_window(), "droneCmds");
  if (!queue) return commands;
  // Array.from gives the page's array as a copy, and anything iterable or
  // array-like (a string: its characters) as an array.
  std::optional<val> items = array_from(*queue);
  if (!items) return commands;
  const unsigned length = (*items)["length"].as<unsigned>();
  for (unsigned i = 0; i < length; ++i) {
    val item = (*items)[i];
    // Non-string entries are skipped.
    if (item.isString()) commands.push_back(item.as<std::string>());
  }
  return commands;
}

void BrowserPage::replace_queue() { set_empty_array(page_window(), "droneCmds"); }

void BrowserPage::call(const char* function, const std::string& text) { call_window_fn(function, text); }
