#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>

#include "app_config.h"
#include "page_storage.h"
#include "shell.h"
#include "user_folders.h"

namespace {

constexpr int kRestoredWidth = 1600, kRestoredHeight = 900;
constexpr int kMinWidth = 1024, kMinHeight = 640;
// Room the page's storage must find: a full practice log and the flight-time map
// take a few hundred kilobytes, written again with every run.
constexpr size_t kPageStorageBytes = 1048576;

bool g_page_loaded = false;

// The page's own icon, scaled to the 16 × 16 the window's frame shows.
GdkPixbuf* window_icon(const ShellContext& shell) {
  for (const AssetTable* table : shell.tables) {
    const Asset* asset = find_asset(*table, "/icon.png");
    if (!asset) continue;
    std::optional<std::string> png = decompress_asset(*asset);
    if (!png) return nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png->data()), png->size(), nullptr);
    gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* full = gdk_pixbuf_loader_get_pixbuf(loader);
    GdkPixbuf* icon = full ? gdk_pixbuf_scale_simple(full, 16, 16, GDK_INTERP_BILINEAR) : nullptr;
    g_object_unref(loader);
    return icon;
  }
  return nullptr;
}

// A profile folder of our own keeps the page's local storage across starts. The
// web engine takes a place it cannot write (or a disk without room) without a
// word and keeps the storage in memory, so the page is told and can warn the
// learner.
WebKitWebContext* profile_context(HostContext& host, ShellContext& shell) {
  std::optional<std::string> folder = app_data_folder(host.os);
  if (!folder) return webkit_web_context_new();
  std::string database = page_storage_database(*folder);
  shell.storage_repair = repair_page_storage(database);
  if (!shell.storage_repair) shell.storage_repair = untold_repair(database);
  shell.keeps_storage = page_storage_kept(host.os, *folder, kPageStorageBytes);
  std::string cache = *folder + "/cache";
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new("base-data-directory", folder->c_str(),
                                                                    "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  return context;
}

// Until the page paints, the window shows the page's own background instead of
// the theme's grey and the web view's white: the window itself before the web view
// draws anything, then the view before the page's first frame.
void paint_page_background(GtkWidget* window, WebKitWebView* view) {
  GdkRGBA background;
  gdk_rgba_parse(&background, kPageBackground);
  webkit_web_view_set_background_color(view, &background);
  gchar* css = g_strdup_printf("* { background-color: %s; }", kPageBackground);
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
  g_free(css);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_FINISHED) g_page_loaded = true;
}

// The web engine's helper process died under a page that was up (a crash in the
// engine, a graphics driver reset): the window would stay blank. The trainer is
// loaded again and the learner told why the run under way is gone; what was saved
// before lives outside that process. Should it die again before the page is back,
// the engine is not usable here after all (below).
void reopen_page(WebKitWebView* view, GtkWidget* window) {
  g_page_loaded = false;
  webkit_web_view_reload(view);
  GtkWidget* dialog = gtk_message_dialog_new(GTK_WINDOW(window), GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_WARNING,
                                             GTK_BUTTONS_OK, "화면 엔진이 멈춰서 연습 화면을 다시 열었어요");
  gtk_window_set_title(GTK_WINDOW(dialog), "화면 엔진 다시 시작");
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(dialog), "하던 비행은 기록되지 않았어요. 결과가 나온 비행의 기록은 그대로 남아 있어요.");
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

// Once the notice is on the screen, a later start says no more of the repair.
gboolean on_repair_notice_shown(GtkWidget*, GdkEvent*, gpointer repair) {
  repair_told(*static_cast<const StorageRepair*>(repair));
  return FALSE;
}

// Said once the window is up: what a damaged storage database cost and where it lies.
void tell_storage_repair(const StorageRepair& repair, GtkWidget* window) {
  GtkWidget* dialog = gtk_message_dialog_new(GTK_WINDOW(window), GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_WARNING,
                                             GTK_BUTTONS_OK, "연습 기록 저장 파일이 손상되어 있었어요");
  gtk_window_set_title(GTK_WINDOW(dialog), "연습 기록 복구");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", repair_notice(repair).c_str());
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  // The shell's own repair, which lives as long as the program.
  g_signal_connect(dialog, "map-event", G_CALLBACK(on_repair_notice_shown), const_cast<StorageRepair*>(&repair));
  gtk_widget_show(dialog);
}

// The web engine's helper process died before the page came up: the engine is not
// usable on this computer, which the user can only learn from a dialog.
void on_engine_lost(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer window) {
  // A window already hidden is being closed: there is nothing to bring back, and
  // the program is ending anyway.
  if (!gtk_widget_get_visible(GTK_WIDGET(window))) return;
  if (g_page_loaded) {
    reopen_page(view, GTK_WIDGET(window));
    return;
  }
  tell_start_failure(window, "화면 엔진을 시작하지 못했어요",
                     "이 프로그램은 WebKitGTK 4.1 화면 엔진으로 화면을 그려요. 'libwebkit2gtk-4.1-0' 패키지를 설치하거나 다시 "
                     "설치한 뒤 프로그램을 다시 시작해 주세요.");
  g_printerr("error while running application: setting up the application failed: web view process ended (%d)\n",
             static_cast<int>(reason));
  exit(101);
}

}  // namespace

bool open_main_window(ShellContext& shell, HostContext& host, std::string& error) {
  WebKitWebContext* context = profile_context(host, shell);
  if (!context) {
    error = "web view: cannot create the web context";
    return false;
  }
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // The bridge script carries the renderer's name, so it is made and installed only
  // once the name is known, which is before the page is first answered.
  register_page_scheme(context, shell, [content, &shell] {
    const std::shared_future<std::string>& renderer = shell.renderer;
    bool known = renderer.valid() && renderer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    name_renderer(shell, known ? renderer.get() : "");
    inject_bridge_script(content, shell);
  });

  WebKitSettings* settings = webkit_settings_new_with_settings("enable-developer-extras", FALSE,
                                                               "enable-webgl", TRUE, nullptr);
  choose_page_painting(settings);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, "settings", settings, nullptr));
  if (!view) {
    error = "web view: cannot be created";
    return false;
  }
  install_bridge(content, shell, host);
  keep_to_own_pages(view, host);
  drop_key_repeats(view);
  install_test_hooks(content, settings, shell);
  g_object_unref(settings);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // A later start of the program shows this window.
  if (GApplication* app = g_application_get_default()) gtk_application_add_window(GTK_APPLICATION(app), GTK_WINDOW(window));
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_engine_lost), window);
  // The web engine's helper processes are the slowest part of the start: the load
  // starts them, and the window is built and shown while they come up.
  std::string uri = std::string(kPageOrigin) + shell.start_path;
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri.c_str());

  gtk_window_set_title(GTK_WINDOW(window), app_config::kWindowTitle);
  gtk_widget_set_name(window, "main");
  paint_page_background(window, WEBKIT_WEB_VIEW(view));
  gtk_window_set_default_size(GTK_WINDOW(window), kRestoredWidth, kRestoredHeight);
  gtk_widget_set_size_request(view, kMinWidth, kMinHeight);
  if (GdkPixbuf* icon = window_icon(shell)) {
    gtk_window_set_icon(GTK_WINDOW(window), icon);
    g_object_unref(icon);
  }
  gtk_container_add(GTK_CONTAINER(window), view);
  ask_where_downloads_go(context, window);
  let_page_finish_on_close(window, view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  report_first_draw(window);
  gtk_window_maximize(GTK_WINDOW(window));
  gtk_widget_show_all(window);
  gtk_widget_grab_focus(view);
  if (shell.storage_repair) tell_storage_repair(*shell.storage_repair, window);

  if (test_break_engine()) webkit_web_view_terminate_web_process(WEBKIT_WEB_VIEW(view));
  return true;
}
