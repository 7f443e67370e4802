#include "held_keys.h"

namespace {

// Server times wrap after 49 days; a time just past the wrap is still later.
bool later(uint32_t time, uint32_t than) { return static_cast<int32_t>(time - than) > 0; }

}  // namespace

bool HeldKeys::is_repeat(uint16_t code, uint32_t time) {
  auto [key, fresh] = keys_.try_emplace(code, Key{time, true});
  if (fresh) return false;
  // The web engine hands a press the page left alone (a letter, Enter) to the view
  // a second time, with its own time, once the page has taken it in: on a slow page
  // that is after its release. Swallowing it leaves the engine waiting, so the next
  // key pressed never reaches the page; taking it for a new press of the key would
  // swallow the next real press as a repeat.
  if (!later(time, key->second.pressed_at)) return false;
  // A later press of a key already down is the keyboard's repeat.
  if (key->second.down) return true;
  key->second = Key{time, true};
  return false;
}

void HeldKeys::released(uint16_t code) {
  if (auto key = keys_.find(code); key != keys_.end()) key->second.down = false;
}

void HeldKeys::keyboard_lost() {
  for (auto& [code, key] : keys_) key.down = false;
}
