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

// Hardware key codes of the keys down, each with the time of its press.
using HeldKeys = std::map<guint16, guint32>;

gboolean on_press(GtkWidget*, GdkEventKey* event, gpointer held) {
  // A later press of a key already down is the keyboard's repeat. The web engine
  // hands some presses (a modifier's, say) to the view a second time with their own
  // time: swallowing that one left the engine waiting, and the next key pressed
  // never reached the page.
  auto [key, fresh] = static_cast<HeldKeys*>(held)->try_emplace(event->hardware_keycode, event->time);
  return !fresh && key->second != event->time;
}

gboolean on_release(GtkWidget*, GdkEventKey* event, gpointer held) {
  static_cast<HeldKeys*>(held)->erase(event->hardware_keycode);
  return FALSE;
}

// Keys let go while another window or a dialog has the keyboard send their release
// there: held on here, their next press would pass for a repeat.
gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer held) {
  static_cast<HeldKeys*>(held)->clear();
  return FALSE;
}

}  // namespace

void drop_key_repeats(void* web_view) {
  auto* held = new HeldKeys;
  g_signal_connect(web_view, "key-press-event", G_CALLBACK(on_press), held);
  g_signal_connect(web_view, "key-release-event", G_CALLBACK(on_release), held);
  g_signal_connect(web_view, "focus-out-event", G_CALLBACK(on_focus_out), held);
  g_object_set_data_full(G_OBJECT(web_view), "drone-held-keys", held,
                         [](gpointer keys) { delete static_cast<HeldKeys*>(keys); });
}
