// A held key repeats about 25 times a second, and the web engine passes the page
// one key event at a time, each after the page has taken in the one before. On a
// machine that draws fewer frames than that (software graphics, a busy laptop) the
// repeats queue up: a flying key let go flew on for seconds, and every key pressed
// meanwhile (Enter, Escape) waited behind them. The page flies by which keys are
// down and never needs a repeat, so the repeats stop here.
#include <gtk/gtk.h>

#include <map>

#include "shell.h"

namespace {

struct KeyState {
  guint32 pressed_at;  // the time of the latest press let through
  bool down;
};

// By hardware key code, every key pressed since the window last had the keyboard.
using Keys = std::map<guint16, KeyState>;

// Server times wrap after 49 days; a time just past the wrap is still later.
bool later(guint32 time, guint32 than) { return static_cast<gint32>(time - than) > 0; }

gboolean on_press(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto& keys = *static_cast<Keys*>(data);
  auto [key, fresh] = keys.try_emplace(event->hardware_keycode, KeyState{event->time, true});
  if (fresh) return FALSE;
  // The web engine hands a press the page left alone (a letter, Enter) to the view
  // a second time, with its own time, once the page has taken it in: on a slow page
  // that is after its release. Swallowing it leaves the engine waiting, so the next
  // key pressed never reaches the page; taking it for a new press of the key would
  // swallow the next real press as a repeat.
  if (!later(event->time, key->second.pressed_at)) return FALSE;
  // A later press of a key already down is the keyboard's repeat.
  if (key->second.down) return TRUE;
  key->second = KeyState{event->time, true};
  return FALSE;
}

gboolean on_release(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto& keys = *static_cast<Keys*>(data);
  if (auto key = keys.find(event->hardware_keycode); key != keys.end()) key->second.down = false;
  return FALSE;
}

// Keys let go while another window or a dialog has the keyboard send their release
// there: held on here, their next press would pass for a repeat. Their presses'
// times stay, for the engine may still hand one of them back.
gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer data) {
  for (auto& [code, key] : *static_cast<Keys*>(data)) key.down = false;
  return FALSE;
}

}  // namespace

void drop_key_repeats(void* web_view) {
  auto* keys = new Keys;
  g_signal_connect(web_view, "key-press-event", G_CALLBACK(on_press), keys);
  g_signal_connect(web_view, "key-release-event", G_CALLBACK(on_release), keys);
  g_signal_connect(web_view, "focus-out-event", G_CALLBACK(on_focus_out), keys);
  g_object_set_data_full(G_OBJECT(web_view), "drone-held-keys", keys,
                         [](gpointer data) { delete static_cast<Keys*>(data); });
}
