// Files the page hands out (the CSV exports) are saved where the user chooses, as
// any desktop program asks, instead of silently landing in the home folder.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell.h"

namespace {

void save_to(WebKitDownload* download, const std::string& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  webkit_download_set_allow_overwrite(download, TRUE);  // the dialog already asked
  webkit_download_set_destination(download, uri);
  g_free(uri);
}

gboolean decide_destination(WebKitDownload* download, gchar* suggested, gpointer window) {
  if (std::optional<std::string> folder = test_download_folder()) {
    save_to(download, *folder + "/" + suggested);
    return TRUE;
  }
  GtkWidget* dialog = gtk_file_chooser_dialog_new("파일 저장", GTK_WINDOW(window), GTK_FILE_CHOOSER_ACTION_SAVE,
                                                  "취소", GTK_RESPONSE_CANCEL, "저장", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  gtk_file_chooser_set_current_folder(chooser, folder ? folder : g_get_home_dir());
  gtk_file_chooser_set_current_name(chooser, suggested);
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    gchar* path = gtk_file_chooser_get_filename(chooser);
    if (path) save_to(download, path);
    g_free(path);
  } else {
    webkit_download_cancel(download);
  }
  gtk_widget_destroy(dialog);
  return TRUE;
}

void on_download(WebKitWebContext*, WebKitDownload* download, gpointer window) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(decide_destination), window);
}

}  // namespace

void ask_where_downloads_go(void* web_context, void* window) {
  g_signal_connect(web_context, "download-started", G_CALLBACK(on_download), window);
}
