// Test build only: a start page and extra scripts chosen by the test, and a
// one-way channel whose messages go to stdout. The shipped program has none of it.
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "shell.h"

#ifdef DRONE_TEST_HOOKS
namespace {

// As the window's close button does.
void close_main_window() {
  // The list holds the toplevels without a reference on each, so only the list itself is freed.
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    // Only the window named "main" in open_main_window is closed; dialogs stay. gtk_window_close
    // sends the delete event, as the close button does.
    if (g_strcmp0(gtk_widget_get_name(GTK_WIDGET(w->data)), "main") == 0) gtk_window_close(GTK_WINDOW(w->data));
  }
  g_list_free(windows);
}

// Each message becomes one "TEST ..." line, flushed at once, so a test reading stdout through a
// pipe sees it without waiting for a buffer to fill.
void on_test_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  gchar* text = jsc_value_to_string(value);
  std::printf("TEST %s\n", text);
  std::fflush(stdout);
  // Both checks are made before the text is freed; "quit" stops the main loop directly, while
  // "close" goes the way of the window's own close.
  bool quit = g_strcmp0(text, "quit") == 0;
  bool close = g_strcmp0(text, "close") == 0;
  g_free(text);
  if (quit) gtk_main_quit();
  if (close) close_main_window();
}

// Disconnects itself, so "WINDOW drawn" is printed for the first draw only; FALSE lets drawing go
// on.
gboolean on_first_draw(GtkWidget* window, cairo_t*, gpointer) {
  std::printf("WINDOW drawn\n");
  std::fflush(stdout);
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(on_first_draw), nullptr);
  return FALSE;
}

// The first table holding the key decides: a damaged stream there injects nothing and later tables
// are not tried. A key found nowhere is skipped without a word.
void inject_test_script(WebKitUserContentManager* manager, const ShellContext& shell, const std::string& key) {
  for (const AssetTable* table : shell.tables) {
    const Asset* asset = find_asset(*table, key);
    if (!asset) continue;
    std::optional<std::string> source = decompress_asset(*asset);
    if (!source) return;
    WebKitUserScript* script = webkit_user_script_new(source->c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
    return;
  }
}

}  // namespace

// Connected after the window's own handlers, so the line comes once the window has drawn.
void report_first_draw(void* window) {
  g_signal_connect_after(window, "draw", G_CALLBACK(on_first_draw), nullptr);
}

// Called before open_main_window builds the start URI from shell.start_path, so DRONE_TEST_START
// takes effect on the first load.
void install_test_hooks(void* content_manager, void* settings, ShellContext& shell) {
  auto* manager = static_cast<WebKitUserContentManager*>(content_manager);
  // The page's console lines help to tell why a test page stalled.
  webkit_settings_set_enable_write_console_messages_to_stdout(static_cast<WebKitSettings*>(settings), TRUE);
  webkit_user_content_manager_register_script_message_handler(manager, "droneTest");
  g_signal_connect(manager, "script-message-received::droneTest", G_CALLBACK(on_test_message), nullptr);
  if (const char* start = std::getenv("DRONE_TEST_START")) shell.start_path = start;
  // Several scripts, comma separated, go in in that order: injected scripts
  // cannot import each other, so what tests share comes first.
  if (const char* keys = std::getenv("DRONE_TEST_SCRIPT")) {
    std::string_view rest = keys;
    while (!rest.empty()) {
      const std::size_t comma = rest.find(',');
      inject_test_script(manager, shell, std::string(rest.substr(0, comma)));
      // "a,b" injects "a", leaves "b", then finds no comma and takes all of it; a trailing comma
      // leaves nothing, ending the loop.
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
  }
}

std::optional<std::string> test_download_folder() {
  if (const char* folder = std::getenv("DRONE_TEST_DOWNLOADS")) return std::string(folder);
  return std::nullopt;
}

// Being set is enough, even to an empty value.
bool test_break_engine() { return std::getenv("DRONE_TEST_BREAK_ENGINE") != nullptr; }

std::optional<std::string> test_admin_origin() {
  if (const char* origin = std::getenv("DRONE_TEST_ADMIN_ORIGIN")) return std::string(origin);
  return std::nullopt;
}
#else
// Without test hooks each stub does nothing, so callers need no build check of their own.
void install_test_hooks(void*, void*, ShellContext&) {}
void report_first_draw(void*) {}
std::optional<std::string> test_download_folder() { return std::nullopt; }
std::optional<std::string> test_admin_origin() { return std::nullopt; }
bool test_break_engine() { return false; }
#endif
