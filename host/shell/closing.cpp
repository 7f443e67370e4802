// Closing the window ends the web view without a pagehide, so the page would lose
// what it keeps when it is left: the records of a run that has just ended (its
// result sheet is still to come), the flight time counted since its last write.
// The page is asked to keep them first. The window disappears at once, while the
// program waits for the page's answer (a slow computer drawing the field in
// software may take seconds to come to it), or gives up after a while. The end of
// the desktop session (log-out, shut-down) asks the program to end with SIGTERM,
// and a terminal it was started from with SIGINT (Ctrl+C) or SIGHUP (the terminal
// closed); each would end it on the spot: it closes the window the same way instead.
// Where the same signal also reaches the web engine's own processes (a terminal
// signals the whole process group; systemd, ending a log-in session, every process
// of the program's scope), they end at once, and what the page had not yet kept
// is lost as in a crash.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <initializer_list>

#include "shell.h"

namespace {

constexpr guint kAnswerSeconds = 20;
constexpr char kLeave[] = "if (typeof window.droneLeave === 'function') await window.droneLeave();";

struct Closing {
  GtkWidget* window;
  WebKitWebView* view;
  guint timer = 0;
  bool asked = false;
  bool gone = false;
};

void close_now(Closing* closing) {
  if (closing->gone) return;
  closing->gone = true;
  if (closing->timer) g_source_remove(closing->timer);
  closing->timer = 0;
  gtk_widget_destroy(closing->window);
}

void on_answer(GObject* view, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value) g_object_unref(value);
  if (error) g_error_free(error);  // a page that has no answer has nothing to keep
  close_now(static_cast<Closing*>(data));
}

// A page that has not answered by now is stuck: its process is ended with the
// window, not left busy after the program to be ended by the engine as a crash.
gboolean on_no_answer(gpointer data) {
  auto* closing = static_cast<Closing*>(data);
  closing->timer = 0;
  webkit_web_view_terminate_web_process(closing->view);
  close_now(closing);
  return G_SOURCE_REMOVE;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* closing = static_cast<Closing*>(data);
  if (closing->asked) return TRUE;  // already on its way
  closing->asked = true;
  say_closing();
  gtk_widget_hide(closing->window);
  closing->timer = g_timeout_add_seconds(kAnswerSeconds, on_no_answer, closing);
  webkit_web_view_call_async_javascript_function(closing->view, kLeave, -1, nullptr, nullptr, nullptr, nullptr,
                                                 on_answer, closing);
  return TRUE;
}

// Not through a delete event: while a modal dialog (an export's save dialog) holds
// the grab, GTK drops the window's delete event, and the program would never end.
gboolean on_terminate(gpointer data) {
  on_delete(nullptr, nullptr, data);
  return G_SOURCE_CONTINUE;
}

}  // namespace

void let_page_finish_on_close(void* window, void* web_view) {
  auto* closing = new Closing{GTK_WIDGET(window), WEBKIT_WEB_VIEW(web_view)};  // lives as long as the window
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), closing);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) g_unix_signal_add(signal, on_terminate, closing);
}
