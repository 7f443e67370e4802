// A held key repeats about 25 times a second, and the web engine passes the page
// one key event at a time, each after the page has taken in the one before. On a
// machine that draws fewer frames than that (software graphics, a busy laptop) the
// repeats queue up: a flying key let go flew on for seconds, and every key pressed
// meanwhile (Enter, Escape) waited behind them. The page flies by which keys are
// down and never needs a repeat, so the repeats stop here.
#include <gtk/gtk.h>

#include "held_keys.h"
#include "shell.h"

namespace {

gboolean on_press(GtkWidget*, GdkEventKey* event, gpointer keys) {
  return static_cast<HeldKeys*>(keys)->is_repeat(event->hardware_keycode, event->time);
}

gboolean on_release(GtkWidget*, GdkEventKey* event, gpointer keys) {
  static_cast<HeldKeys*>(keys)->released(event->hardware_keycode);
  return FALSE;
}

gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer keys) {
  static_cast<HeldKeys*>(keys)->keyboard_lost();
  return FALSE;
}

}  // namespace

void drop_key_repeats(void* web_view) {
  auto* keys = new HeldKeys;
  g_signal_connect(web_view, "key-press-event", G_CALLBACK(on_press), keys);
  g_signal_connect(web_view, "key-release-event", G_CALLBACK(on_release), keys);
  g_signal_connect(web_view, "focus-out-event", G_CALLBACK(on_focus_out), keys);
  g_object_set_data_full(G_OBJECT(web_view), "drone-held-keys", keys,
                         [](gpointer data) { delete static_cast<HeldKeys*>(data); });
}
